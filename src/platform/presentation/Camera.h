// The orthographic camera. Screen points are logical pixels of the 720 x 1280
// picture with their origin at the bottom-left; the camera looks along +z,
// so a point `depth` units in front of it lies at z = camera z + depth.
// The camera's own rotation is not applied: 2D stages never turn it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/presentation/Rect.h"

class Camera : public Behaviour {
public:
    float orthographicSize = 5.0f;  // half the picture's height in world units
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};

    // The first enabled camera tagged "MainCamera" in the loaded scenes,
    // or null.
    static Camera* main();

    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector2 WorldToScreenPoint(Vector2 worldPoint) const;
    // The ray through a screen point: it leaves the camera plane there and
    // runs straight ahead along +z.
    Ray ScreenPointToRay(Vector2 screenPoint) const;

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    // The part of the world plane the picture shows.
    Rect viewRect() const;

protected:
    void onActivation(bool activeInHierarchy) override;
};
