#include "rope/RopeRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/LinePattern.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/Presentation.h"

namespace Tarnel {

void RopeRenderer::Awake() { ropeColor = Color::white(); }

void RopeRenderer::Update() {
    if (isFading) Fade();
}

void RopeRenderer::DrawRope(const std::vector<Ref<GameObject>>& chainList) {
    // A frame that paints nothing needs no line; the next painted one redraws it.
    if (Engine::exists()) {
        const PresentationModule* presentation = Engine::current().findModule<PresentationModule>();
        if (presentation && !presentation->painting()) return;
    }
    points_.clear();
    const GameObject* first = nullptr;
    const GameObject* last = nullptr;
    for (const Ref<GameObject>& entry : chainList) {
        GameObject* object = entry.get();
        if (!object) continue;
        points_.push_back(object->transform().position());
        if (!first) first = object;
        last = object;
    }
    LineSmoother::SmoothLine(points_, details, smoothing_, smoothed_);
    lineRenderer->SetPositions(smoothed_);
    lineRenderer->hidden = false;
    if (LinePattern* twists = pattern.get()) {
        twists->SetPositions(smoothed_);
        // A link at an end means the rope was cut there.
        twists->capStart = first && first->CompareTag("Chain");
        twists->capEnd = last && last->CompareTag("Chain");
        // Opaque twists lie over the thin line end to end once the rope is a
        // few twists long; it shows again as they fade.
        if (twists->isActiveAndEnabled() && !twists->sprites.empty() && twists->color.a >= 1.0f) {
            const float covered = 2 * twists->spacing;
            float length = 0;
            for (size_t i = 1; i < smoothed_.size() && length < covered; ++i)
                length += Vector3::Distance(smoothed_[i - 1], smoothed_[i]);
            lineRenderer->hidden = length >= covered;
        }
    }
}

void RopeRenderer::Fade() {
    ropeColor.a = ropeColor.a + (0.0f - ropeColor.a) * 0.06f;
    lineRenderer->startColor = ropeColor;
    lineRenderer->endColor = ropeColor;
    if (LinePattern* twists = pattern.get()) twists->color.a = ropeColor.a;
    if (ropeColor.a > 0.05f) return;
    if (Transform* rope = transform().parent()) Destroy(rope->gameObject());
}

}  // namespace Tarnel
