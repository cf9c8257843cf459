#include "platform/presentation/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Presentation.h"

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    auto* module = Engine::current().findModule<PresentationModule>();
    return module ? module->mainCamera() : nullptr;
}

float Camera::aspect() const { return static_cast<float>(Screen::width) / Screen::height; }
int Camera::pixelWidth() const { return Screen::width; }
int Camera::pixelHeight() const { return Screen::height; }

float Camera::pixelsPerUnit() const {
    // A zero or negative size would flip or collapse the picture.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return Screen::height / (2.0f * size);
}

Rect Camera::viewRect() const {
    Vector3 centre = transform().position();
    float halfHeight = Screen::height * 0.5f / pixelsPerUnit();
    float halfWidth = Screen::width * 0.5f / pixelsPerUnit();
    return Rect::MinMaxRect(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    Vector3 centre = transform().position();
    float ppu = pixelsPerUnit();
    return {centre.x + (screenPoint.x - Screen::width * 0.5f) / ppu,
            centre.y + (screenPoint.y - Screen::height * 0.5f) / ppu, centre.z + screenPoint.z};
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    return {ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, 0}), {0, 0, 1}};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 centre = transform().position();
    float ppu = pixelsPerUnit();
    return {Screen::width * 0.5f + (worldPoint.x - centre.x) * ppu,
            Screen::height * 0.5f + (worldPoint.y - centre.y) * ppu, worldPoint.z - centre.z};
}

Vector2 Camera::WorldToScreenPoint(Vector2 worldPoint) const {
    return WorldToScreenPoint(Vector3{worldPoint.x, worldPoint.y, 0}).xy();
}

void Camera::onActivation(bool activeInHierarchy) {
    auto& module = PresentationModule::of(Engine::current());
    if (activeInHierarchy) module.add(*this);
    else module.remove(*this);
}
