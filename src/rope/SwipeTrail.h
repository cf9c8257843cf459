// SwipeTrail: a short fading line behind a moving object (the blade). It
// keeps the target's recent positions for `lifetime` seconds and draws them
// oldest first, so the line renderer's start colour and width are the tail.
// The trail lives on its own object and keeps fading after the target hides.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GameObject;
class LineRenderer;

namespace Tarnel {

class SwipeTrail : public Behaviour {
public:
    Ref<GameObject> target;           // designer: the object to follow
    Ref<LineRenderer> lineRenderer;   // designer: the line that shows the trail
    float lifetime = 0.15f;           // seconds a point stays
    float minVertexDistance = 0.05f;  // a point is added once the target moved this far

    void Awake() override;
    void Update() override;

    int pointCount() const { return static_cast<int>(samples_.size()); }

private:
    struct Sample {
        Vector3 position;
        float time;
    };
    std::vector<Sample> samples_;
    std::vector<Vector3> positions_;
    bool targetWasShown_ = false;
};

}  // namespace Tarnel
