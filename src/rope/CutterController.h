// CutterController: shows the blade under the primary pointer when it is
// pressed, drives it through the physics steps while the press lasts and
// hides it on release. Sits on an object that stays active all level.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Camera;
class Rigidbody2D;

namespace Tarnel {

class CutterController : public Behaviour {
public:
    Ref<Rigidbody2D> cutterRB;  // designer: the blade's body; its object is shown and hidden

    void Update() override;
    void FixedUpdate() override;

    bool IsCutting() const { return isCutting; }

private:
    Camera& MainCamera();
    // The pointer 10 units in front of the camera, in world coordinates.
    Vector3 PointerInWorld();

    bool isCutting = false;
    Ref<Camera> mainCamera;
};

}  // namespace Tarnel
