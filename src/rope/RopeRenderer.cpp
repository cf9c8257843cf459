#include "rope/RopeRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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
    for (const Ref<GameObject>& entry : chainList) {
        if (GameObject* object = entry.get()) points_.push_back(object->transform().position());
    }
    LineSmoother::SmoothLine(points_, details, curves_, smoothed_);
    lineRenderer->SetPositions(smoothed_);
}

void RopeRenderer::Fade() {
    ropeColor.a = ropeColor.a + (0.0f - ropeColor.a) * 0.06f;
    lineRenderer->startColor = ropeColor;
    lineRenderer->endColor = ropeColor;
    if (ropeColor.a > 0.05f) return;
    if (Transform* rope = transform().parent()) Destroy(rope->gameObject());
}

}  // namespace Tarnel
