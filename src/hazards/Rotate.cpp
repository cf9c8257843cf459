#include "hazards/Rotate.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void Rotate::FixedUpdate() {
    Vector3 angles = transform().localEulerAngles();
    // Kept within a turn, so a long session does not wear away the precision.
    angles.z = std::fmod(angles.z + speed * Time::deltaTime(), 360.0f);
    transform().setLocalEulerAngles(angles);
}
