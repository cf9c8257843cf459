/*
 * Converts between screen pixels and world units for an orthographic view. Both directions pair
 * the camera's position with the centre of the play area and scale by pixelsPerUnit, so they stay
 * inverses only if changed together. The layout is fetched anew on each call, and a default one
 * serves when no engine or presentation module exists. Activation adds the camera to the module or
 * removes it.
 */
#include "platform/presentation/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Presentation.h"

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    auto* module = Engine::current().findModule<PresentationModule>();
    return module ? module->mainCamera() : nullptr;
}

namespace {
ScreenLayout screenOf() {
    auto* module = Engine::exists() ? Engine::current().findModule<PresentationModule>() : nullptr;
    return module ? module->screen() : ScreenLayout{};
}
}  // namespace

float Camera::aspect() const {
    ScreenLayout screen = screenOf();
    return screen.width() / screen.height();
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(screenOf().width())); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(screenOf().height())); }

// With a play area 1280 pixels high and a size of 5, the result is 1280 / 10 = 128.
float Camera::pixelsPerUnit() const {
    // A zero or negative size would flip or collapse the picture.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return screenOf().playArea().height / (2.0f * size);
}

// Converts two opposite screen corners; at 128 pixels per unit, a screen 1600 pixels high shows
// 12.5 units.
Rect Camera::viewRect() const {
    const ScreenLayout screen = screenOf();
    Vector3 low = ScreenToWorldPoint({0, 0, 0}), high = ScreenToWorldPoint({screen.width(), screen.height(), 0});
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

Rect Camera::playRect() const {
    Vector3 centre = transform().position();
    // The same lower bound as in pixelsPerUnit, so this rectangle keeps matching the play area.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    float halfWidth = size * ScreenLayout::referenceWidth / ScreenLayout::referenceHeight;
    return Rect::MinMaxRect(centre.x - halfWidth, centre.y - size, centre.x + halfWidth, centre.y + size);
}

// With the middle at x = 360 and 128 pixels per unit, screen x = 488 lies one unit right of the
// camera.
Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    Vector3 centre = transform().position();
    Vector2 middle = screenOf().playArea().center();
    float ppu = pixelsPerUnit();
    return {centre.x + (screenPoint.x - middle.x) / ppu, centre.y + (screenPoint.y - middle.y) / ppu,
            centre.z + screenPoint.z};
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    return {ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, 0}), {0, 0, 1}};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 centre = transform().position();
    Vector2 middle = screenOf().playArea().center();
    float ppu = pixelsPerUnit();
    return {middle.x + (worldPoint.x - centre.x) * ppu, middle.y + (worldPoint.y - centre.y) * ppu,
            worldPoint.z - centre.z};
}

Vector2 Camera::WorldToScreenPoint(Vector2 worldPoint) const {
    // The explicit Vector3 picks the other overload; a Vector2 would make this call itself.
    return WorldToScreenPoint(Vector3{worldPoint.x, worldPoint.y, 0}).xy();
}

void Camera::onActivation(bool activeInHierarchy) {
    auto& module = PresentationModule::of(Engine::current());
    if (activeInHierarchy) module.add(*this);
    else module.remove(*this);
}
