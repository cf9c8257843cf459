// The orthographic camera. Screen points are logical pixels (ScreenLayout)
// with their origin at the bottom-left; the camera looks along +z, so a
// point `depth` units in front of it lies at z = camera z + depth. The
// camera's own rotation is not applied: 2D stages never turn it.
//
// `orthographicSize` is half the height of the stage's 720 x 1280 design;
// that design fills the screen's play area, the camera's position at its
// centre, and the rest of the screen shows more of the world around it, so
// a taller screen shows more sky and ground and nothing of the play moves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/presentation/Rect.h"

class Camera : public Behaviour {
public:
    float orthographicSize = 5.0f;  // half the design's height in world units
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
    // The part of the world plane the whole screen shows.
    Rect viewRect() const;
    // The stage's design in the world: what every screen shows of the play.
    Rect playRect() const;

protected:
    void onActivation(bool activeInHierarchy) override;
};
