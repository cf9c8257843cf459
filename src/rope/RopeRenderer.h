// RopeRenderer: draws a rope as one smooth line through its anchors and
// links, recomputed every frame, and fades it out before the rope goes.
// An optional pattern (the rope's twists) follows the same points and
// fades with the line; a free end, where the rope was cut, gets its frayed tip.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "rope/LineSmoother.h"

class GameObject;
class LinePattern;
class LineRenderer;

namespace Tarnel {

class RopeRenderer : public Behaviour {
public:
    float details = 0.15f;           // segment size of the smoothing, world units, > 0
    Ref<LineRenderer> lineRenderer;  // designer: the line that shows the rope
    bool isFading = false;           // set by the rope's Fade; never cleared
    Ref<LinePattern> pattern;        // designer, may be empty: drawn over the line

    void Awake() override;
    void Update() override;

    // Draws the line through every entry that still exists, in list order;
    // skipped in frames that paint no picture (headless runs).
    void DrawRope(const std::vector<Ref<GameObject>>& chainList);

private:
    void Fade();

    Color ropeColor = Color::white();
    // Reused every frame so drawing allocates nothing once warm.
    std::vector<Vector3> points_;
    std::vector<Vector3> smoothed_;
    LineSmoother::Scratch smoothing_;
};

}  // namespace Tarnel
