/*
 * Update turns press and release into the isCutting flag and the blade object's active state;
 * FixedUpdate reads the flag and moves the body to the pointer. Both get the pointer through
 * MainCamera, which keeps the camera it found and looks again once that handle is empty.
 */
#include "rope/CutterController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Camera.h"

namespace Tarnel {

Camera& CutterController::MainCamera() {
    if (!mainCamera) mainCamera = Camera::main();
    if (!mainCamera) throw ConfigurationError("CutterController: the scene has no main camera");
    return *mainCamera;
}

Vector3 CutterController::PointerInWorld() {
    Vector3 screen = Input::mousePosition();
    screen.z += 10.0f;
    return MainCamera().ScreenToWorldPoint(screen);
}

void CutterController::Update() {
    if (Input::GetMouseButtonDown(0)) {
        isCutting = true;
        GameObject& blade = cutterRB->gameObject();
        if (!blade.activeSelf()) {
            // Placed before SetActive, so the blade starts at the pointer and not where the last
            // swipe left it.
            blade.transform().setPosition(PointerInWorld());
            blade.SetActive(true);
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        isCutting = false;
        GameObject& blade = cutterRB->gameObject();
        if (blade.activeSelf()) blade.SetActive(false);
    }
}

void CutterController::FixedUpdate() {
    if (!isCutting) return;
    cutterRB->MovePosition(PointerInWorld().xy());
}

}  // namespace Tarnel
