// The world's renderers, drawn by the main camera in sorting order.
#include <algorithm>

#include "platform/presentation/PresentationInternal.h"

// Strict lookup: the first active camera tagged MainCamera, or null. Unlike drawingCamera, it
// never settles for an untagged one.
Camera* PresentationModule::mainCamera() const {
    for (Camera* camera : impl_->cameras) {
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

Camera* PresentationModule::Impl::drawingCamera() const {
    for (Camera* camera : cameras) {
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    }
    // Reached only when no active camera has the tag; the first active one then draws.
    for (Camera* camera : cameras) {
        if (camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
}

// With no active camera, the play area's height stands for 10 world units around its centre. For a
// 720 x 1280 play area at the origin that is 128 pixels a unit, so world (1, 2) lands on (488,
// 896).
Vector2 PresentationModule::worldToScreen(Vector3 world) const {
    if (Camera* camera = impl_->drawingCamera()) return camera->WorldToScreenPoint(world).xy();
    const Rect play = impl_->layout.playArea();
    float ppu = play.height / 10.0f;
    return play.center() + Vector2{world.x * ppu, world.y * ppu};
}

void PresentationModule::Impl::advanceRenderers() {
    // Particles move on whether or not a camera looks at them.
    const float dt = engine.deltaTime();
    // Slots may be null. Going by index and reading the size each turn keeps the loop valid if an
    // advance adds a renderer.
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (renderers[i] && renderers[i]->isActiveAndEnabled()) renderers[i]->advance(dt);
    }
}

void PresentationModule::Impl::drawWorld(Painter& painter) {
    advanceRenderers();
    Camera* camera = drawingCamera();
    // Clearing comes before the camera check, so a scene without a camera shows black and not the
    // last frame.
    painter.clear(camera ? camera->backgroundColor : Color::black());
    if (!camera) return;
    Vector3 centre = camera->transform().position();
    painter.setView(centre.xy(), camera->pixelsPerUnit(), layout.playArea().center());

    using Entry = DrawEntry;
    visible.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        Renderer* renderer = renderers[i];
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        // A name missing from the table sorts as layer 0.
        auto layer = sortingLayers.find(renderer->sortingLayerName);
        visible.push_back({layer == sortingLayers.end() ? 0 : layer->second, renderer->sortingOrder,
                           renderer->transform().position().z, renderer->drawSequence_, renderer});
    }
    // std::sort does not keep the order of equals, so the sequence settles ties; otherwise
    // overlapping renderers could swap places between frames.
    std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.sequence < b.sequence;
    });
    for (const Entry& entry : visible) {
        // Caught for each renderer, so one that throws is reported and the rest still draw.
        try {
            entry.renderer->render(painter);
        } catch (const std::exception& error) {
            engine.reportFailure(entry.renderer, "draw", error);
        }
    }
}
