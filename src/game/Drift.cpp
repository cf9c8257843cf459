/*
 * Moves the object by frame time and wraps its local x; an empty or reversed range leaves it
 * still.
 */
#include "game/Drift.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Tarnel {

void Drift::Update() {
    if (!(wrapMax > wrapMin)) return;
    Vector3 position = transform().localPosition();
    position.x += speed * Time::deltaTime();
    float span = wrapMax - wrapMin;
    // Subtracting the span keeps the overshoot: 5.02 becomes -4.98.
    if (position.x > wrapMax) position.x -= span;
    if (position.x < wrapMin) position.x += span;
    transform().setLocalPosition(position);
}

}  // namespace Tarnel
