// Utility: class-wide queries about single touches, for components that
// react to a tap on their own collider (the ad-click component). Results
// are also kept in class-wide fields.
#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"

class Collider2D;

class Utility {
public:
    static bool status;
    static TouchPhase touchPhase;
    static Vector2 vector2D_getPositonVector2;

    // Whether the one touch on the screen began this frame on `collider2D`.
    static bool isClicked_2D(Collider2D* collider2D);
    static bool isClicked_2Dlayer(Collider2D* collider2D, LayerMask layer);
    static bool isTouched();
    // World position of the one touch; the last one computed otherwise.
    static Vector2 getPositionVector2();
    static TouchPhase getTouched_Phase2D(int touchedIndex);
    // The collider overlapping `pCollider2D`'s bounds box around its object.
    static Collider2D* getCollider2DFromOverlapArea(Collider2D* pCollider2D, LayerMask layerToDetect);
};
