// Placement of an object: local position, Euler rotation (degrees) and scale.
// World placement composes the parents as a 2D affine map in the x, y plane
// with the z rotation; z itself is carried for depth and 3D distances.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Vector3 localEulerAngles() const { return localEuler_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 value);
    void setLocalEulerAngles(Vector3 value);
    void setLocalScale(Vector3 value);

    Vector3 position() const;
    void setPosition(Vector3 value);
    // World rotation about z, degrees.
    float rotation() const;
    void setRotation(float degrees);
    Vector3 eulerAngles() const;
    Vector2 lossyScale() const;

    // The object's own axes in world space (the 2D parts).
    Vector2 up() const;
    Vector2 right() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;

    // Used by the physics step: writes the world placement without telling
    // the physics layer again.
    void setWorldPlacementFromPhysics(Vector2 position, float rotationDegrees);

private:
    void changed();
    Vector3 localPosition_;
    Vector3 localEuler_;
    Vector3 localScale_{1, 1, 1};
};
