#include "rope/SwipeTrail.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/presentation/LineRenderer.h"

namespace Tarnel {

void SwipeTrail::Awake() {
    samples_.reserve(64);
    positions_.reserve(64);
}

void SwipeTrail::Update() {
    float now = Time::time();
    bool shown = target && target->activeInHierarchy();
    if (shown) {
        // A new press starts a new trail instead of joining the last one.
        if (!targetWasShown_) samples_.clear();
        Vector3 at = target->transform().position();
        // The newest point follows the target until it is far enough from
        // the one before to become a point of its own.
        size_t count = samples_.size();
        if (count >= 2 && Vector3::Distance(samples_[count - 2].position, at) < minVertexDistance) {
            samples_.back() = {at, now};
        } else {
            samples_.push_back({at, now});
        }
    }
    targetWasShown_ = shown;

    auto fresh =
        std::find_if(samples_.begin(), samples_.end(), [&](const Sample& s) { return now - s.time <= lifetime; });
    samples_.erase(samples_.begin(), fresh);

    positions_.clear();
    for (const Sample& sample : samples_) positions_.push_back(sample.position);
    lineRenderer->SetPositions(positions_);
}

}  // namespace Tarnel
