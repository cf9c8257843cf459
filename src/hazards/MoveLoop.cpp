#include "hazards/MoveLoop.h"

#include <string>

#include "game/Utilities.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace Tarnel {

void MoveLoop::Awake() {
    currentPoint = 0;
    myRb = GetComponent<Rigidbody2D>();
}

void MoveLoop::Trigger() { canMove = true; }

int32_t MoveLoop::NextPoint() const {
    int32_t next = currentPoint + 1;
    return next >= static_cast<int32_t>(points.size()) ? 0 : next;
}

Transform& MoveLoop::Current() const {
    if (points.empty())
        throw ConfigurationError("MoveLoop: the field 'points' of '" + gameObject().name() + "' is empty");
    return *points.at(static_cast<size_t>(currentPoint));
}

void MoveLoop::Update() {
    if (!canMove) return;
    if (Utilities::CloseEnought(transform().position(), Current().position(), arrivalDistance))
        currentPoint = NextPoint();
}

// Not clamped to what is left of the way: the frame test above decides
// arrival, so a long step may overshoot and come back.
void MoveLoop::FixedUpdate() {
    if (!canMove) return;
    Vector2 direction = (Current().position() - transform().position()).xy().normalized();
    myRb->MovePosition(myRb->position() + direction * speed * Time::deltaTime());
}

}  // namespace Tarnel
