/*
 * Passes the current tag to its lookup each frame, then takes x and y from the target, keeping its
 * own z.
 */
#include "game/FollowTag.h"

#include "platform/core/GameObject.h"

namespace Tarnel {

void FollowTag::Update() {
    target_.setTag(tag);
    GameObject* target = target_.get();
    if (!target) return;
    Vector3 at = target->transform().position();
    Vector3 own = transform().position();
    transform().setPosition({at.x + offset.x, at.y + offset.y, own.z});
}

}  // namespace Tarnel
