/*
 * Registers Animator under its scene name and exposes its controller and speed as fields.
 */
#include "platform/animation/RegisterAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"

void registerAnimationComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator").field("controller", &Animator::controller).field("speed", &Animator::speed);
}
