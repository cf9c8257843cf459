/*
 * Answers questions about a single touch by converting screen positions to world points through
 * the main camera and asking the physics for colliders there. Both click tests share `clickedOn`
 * and differ in the layers searched; several answers also stay in static fields that the next call
 * overwrites.
 */
#include "game/Utility.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/presentation/Camera.h"

bool Utility::status = false;
TouchPhase Utility::touchPhase = TouchPhase::Began;
Vector2 Utility::vector2D_getPositonVector2{0, 0};

namespace {

Camera& mainCamera() {
    Camera* camera = Camera::main();
    if (!camera) throw ConfigurationError("Utility: the scene has no main camera");
    return *camera;
}

bool clickedOn(Collider2D* collider2D, LayerMask layers) {
    Utility::status = false;
    // Two fingers down, or a touch past its first phase, is no click. This also comes before the
    // camera is needed, so a scene without one throws only on a real tap.
    if (Input::touchCount() != 1 || Input::GetTouch(0).phase != TouchPhase::Began) return Utility::status;
    Vector2 point = mainCamera().ScreenToWorldPoint(Input::mousePosition()).xy();
    // Just the one collider the query returns is compared, so another one overlapping at that
    // point can win and make this false; a narrower mask keeps such colliders out.
    Utility::status = Physics2D::OverlapPoint(point, layers) == collider2D;
    return Utility::status;
}

}  // namespace

bool Utility::isClicked_2D(Collider2D* collider2D) { return clickedOn(collider2D, LayerMask::everything()); }

bool Utility::isClicked_2Dlayer(Collider2D* collider2D, LayerMask layer) { return clickedOn(collider2D, layer); }

bool Utility::isTouched() { return Input::touchCount() == 1; }

// Before any single touch has been converted this is (0, 0).
Vector2 Utility::getPositionVector2() {
    if (Input::touchCount() == 1) {
        Vector2 screen = Input::GetTouch(0).position;
        vector2D_getPositonVector2 = mainCamera().ScreenToWorldPoint(Vector3{screen.x, screen.y, 0}).xy();
    }
    return vector2D_getPositonVector2;
}

TouchPhase Utility::getTouched_Phase2D(int touchedIndex) {
    touchPhase = Input::GetTouch(touchedIndex).phase;
    return touchPhase;
}

Collider2D* Utility::getCollider2DFromOverlapArea(Collider2D* pCollider2D, LayerMask layerToDetect) {
    if (!pCollider2D) throw ConfigurationError("Utility: no collider given to getCollider2DFromOverlapArea");
    Vector2 p = pCollider2D->transform().position().xy();
    Vector3 e = pCollider2D->bounds().extents;
    // The box is centred on the object's position, not on the bounds' own centre: at (2, 3) with
    // extents (0.5, 1) it spans (1.5, 2) to (2.5, 4), even if the collider is offset.
    return Physics2D::OverlapArea({p.x - e.x, p.y - e.y}, {p.x + e.x, p.y + e.y}, layerToDetect);
}
