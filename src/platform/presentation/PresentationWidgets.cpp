// The canvases' widgets: drawn in tree order (a held button shrunk and
// tinted), and the pointer targets that find the topmost widget or overlay
// under a press.
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/presentation/Graphic.h"
#include "platform/presentation/PresentationInternal.h"
#include "platform/presentation/RectMask.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/ScreenPainter.h"

namespace {
// The search starts at the parent so that the canvas does not find itself. A nested canvas is a
// root only when it overrides sorting; otherwise it is drawn as part of the canvas above it.
bool isRootCanvas(const Canvas& canvas) {
    GameObject* up = canvas.gameObject().parent();
    return canvas.overrideSorting || !up || !up->GetComponentInParent<Canvas>();
}

// A child that is a root canvas of its own: its parent's walk leaves it out.
bool drawsAlone(const GameObject& child) {
    // Has to agree with collectRootCanvases(): a child left out here must be in the roots, or it
    // would be drawn twice or not at all. A disabled overriding canvas is in neither, so its
    // widgets are drawn by the parent's walk.
    const Canvas* canvas = child.GetComponent<Canvas>();
    return canvas && canvas->overrideSorting && canvas->isActiveAndEnabled();
}
}  // namespace

// The root canvases in drawing order (ascending sorting order).
void PresentationModule::Impl::collectRootCanvases() {
    // Collected afresh for each draw and each hit test, so a press sees the canvases as they are
    // now and not as they were last drawn.
    roots.clear();
    canvases.forEach([this](Canvas& canvas) {
        if (canvas.isActiveAndEnabled() && isRootCanvas(canvas)) roots.push_back(&canvas);
    });
    // Stable, so canvases of equal order keep their list order: orders 1, 0, 1 come out as the
    // second, the first, the third. widgetAt() walks the same list backwards, which keeps taps in
    // step with what is seen on top.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void PresentationModule::Impl::drawCanvases(Painter& painter) {
    collectRootCanvases();
    for (Canvas* canvas : roots) drawWidgets(canvas->gameObject(), painter, PressLook{});
}

// The look is passed by value: a change made for a held button reaches its children but not its
// siblings.
void PresentationModule::Impl::drawWidgets(GameObject& object, Painter& painter, PressLook look) {
    if (!object.activeInHierarchy() || object.isMarkedForDestruction()) return;
    const RectTransform* layout = object.GetComponent<RectTransform>();
    const Button* button = object.GetComponent<Button>();
    if (button && layout && button->looksPressed()) {
        Color t = button->pressedColor;
        // A held button inside another multiplies the looks, 0.9 within 0.9 giving 0.81, and
        // shrinks about its own centre from here down.
        look = {layout->screenRect().center(),
                look.scale * button->pressedScale,
                {look.tint.r * t.r, look.tint.g * t.g, look.tint.b * t.b, look.tint.a * t.a}};
    }
    const bool pressed = look.scale != 1.0f || look.tint != Color::white();
    std::optional<Rect> area;
    // Walked by index with the size read anew each time, because a widget's draw may change the
    // component list and leave an iterator dangling.
    for (size_t i = 0; i < object.components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.components()[i].get());
        if (!graphic || !graphic->isActiveAndEnabled() || graphic->isMarkedForDestruction()) continue;
        // Worked out at the first graphic that draws and shared by the rest. An object without a
        // RectTransform gets the whole screen.
        if (!area) area = layout ? layout->screenRect() : this->layout.screen();
        try {
            if (!pressed) {
                graphic->drawWidget(painter, *area);
                continue;
            }
            // Scales the rectangle about the button's centre, not its own, so a label keeps its
            // place on the button. With the centre at 100, a left edge at 60, a width of 80 and a
            // scale of 0.9, it runs from 64 to 136.
            Vector2 low = look.centre + (area->min() - look.centre) * look.scale;
            Rect shrunk{low.x, low.y, area->width * look.scale, area->height * look.scale};
            // Tinted for this one draw only; the widget's own colour stays its own.
            struct Restore {
                Graphic* widget;
                Color own;
                // Runs when drawWidget() throws as well, and before the handler below, so a failed
                // draw can't leave the widget tinted.
                ~Restore() { widget->color = own; }
            } restore{graphic, graphic->color};
            Color own = restore.own;
            graphic->color = {own.r * look.tint.r, own.g * look.tint.g, own.b * look.tint.b, own.a * look.tint.a};
            graphic->drawWidget(painter, shrunk);
        } catch (const std::exception& error) {
            engine.reportFailure(graphic, "draw", error);
        }
    }
    const RectMask* mask = object.GetComponent<RectMask>();
    bool clips = mask && mask->isActiveAndEnabled() && layout;
    // Pushed after the object's own graphics, so a mask cuts its children and not itself.
    if (clips) painter.pushClip(area ? *area : layout->screenRect());
    for (size_t i = 0; i < object.children().size(); ++i) {
        // Children inherit the held look. A canvas that draws alone is skipped and starts from a
        // plain look in drawCanvases().
        if (!drawsAlone(*object.children()[i])) drawWidgets(*object.children()[i], painter, look);
    }
    if (clips) painter.popClip();
}

// Walks the tree in the same order as drawWidgets(); the two must stay alike, or a tap would reach
// a different widget from the one seen on top.
void PresentationModule::Impl::findHit(GameObject& object, Vector2 point, GameObject*& hit) const {
    if (!object.activeInHierarchy() || object.isMarkedForDestruction()) return;
    if (const RectTransform* layout = object.GetComponent<RectTransform>()) {
        bool target = false;
        for (const auto& component : object.components()) {
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
                target |= graphic->raycastTarget && graphic->isActiveAndEnabled();
            // A button is a target even without a graphic, and even when not interactable: it then
            // stops the press without being clicked.
            if (auto* button = dynamic_cast<Button*>(component.get())) target |= button->isActiveAndEnabled();
        }
        // Later in drawing order is on top, so the last hit wins.
        if (target && layout->ContainsScreenPoint(point)) hit = &object;
        // Children clipped away by a mask can't be tapped either.
        const RectMask* mask = object.GetComponent<RectMask>();
        // Leaves only this branch; a hit found earlier, under the mask, stands. An object without
        // a RectTransform can't be hit itself, but its children are still searched.
        if (mask && mask->isActiveAndEnabled() && !layout->ContainsScreenPoint(point)) return;
    }
    for (size_t i = 0; i < object.children().size(); ++i) {
        if (!drawsAlone(*object.children()[i])) findHit(*object.children()[i], point, hit);
    }
}

GameObject* PresentationModule::Impl::widgetAt(Vector2 screenPoint) {
    collectRootCanvases();
    for (auto canvas = roots.rbegin(); canvas != roots.rend(); ++canvas) {
        GameObject* hit = nullptr;
        findHit((*canvas)->gameObject(), screenPoint, hit);
        // The first canvas from the top with a hit settles it; lower ones are not asked.
        if (hit) return hit;
    }
    return nullptr;
}

Button* PresentationModule::Impl::buttonAt(Vector2 screenPoint) {
    GameObject* hit = widgetAt(screenPoint);
    // The topmost widget takes the press; a button above it in the tree handles it.
    Button* button = hit ? hit->GetComponentInParent<Button>() : nullptr;
    // A button that can't be used gives null; the search does not go on to a widget beneath it.
    return button && button->interactable && button->isActiveAndEnabled() ? button : nullptr;
}

bool PresentationModule::Impl::OverlayTarget::takePress(Vector2 point) {
    m.pressedOverlay = nullptr;
    std::vector<ScreenOverlay*> asked = m.overlays;
    for (auto overlay = asked.rbegin(); overlay != asked.rend(); ++overlay) {
        // takesPress() may add or remove overlays, so the walk goes over a copy and skips those
        // that have left the list since.
        if (std::find(m.overlays.begin(), m.overlays.end(), *overlay) == m.overlays.end()) continue;
        if ((*overlay)->takesPress(point)) {
            // The release goes to this overlay wherever the pointer is by then.
            m.pressedOverlay = *overlay;
            return true;
        }
    }
    return false;
}

void PresentationModule::Impl::OverlayTarget::pointerReleased(Vector2 point, bool cancelled) {
    // Cleared before the call, so each press is released at most once. An overlay removed during
    // the press is only compared by address, never called.
    ScreenOverlay* overlay = std::exchange(m.pressedOverlay, nullptr);
    if (overlay && std::find(m.overlays.begin(), m.overlays.end(), overlay) != m.overlays.end())
        overlay->pointerReleased(point, cancelled);
}

bool PresentationModule::Impl::CanvasTarget::takePress(Vector2 point) {
    // A button still marked from a press that saw no release would otherwise go on looking held.
    if (Button* previous = m.pressedButton.get()) previous->pressed_ = false;
    m.pressedButton = nullptr;
    if (m.canvases.size() == 0) return false;
    GameObject* hit = m.widgetAt(point);
    if (!hit) return false;
    // Any widget that is a pointer target takes the press, button or not:
    // a tap on a panel never reaches the world behind it.
    Button* button = hit->GetComponentInParent<Button>();
    if (button && button->interactable && button->isActiveAndEnabled()) {
        m.pressedButton = button;
        button->pressed_ = true;
    }
    return true;
}

void PresentationModule::Impl::CanvasTarget::pointerReleased(Vector2 point, bool cancelled) {
    Button* button = m.pressedButton.get();
    m.pressedButton = nullptr;
    // No button was pressed, or cancelWidgetPress() has let go of it since: the release then does
    // nothing.
    if (!button) return;
    button->pressed_ = false;
    // The click comes last, with the press state already cleared, since its handlers may change
    // widgets or start anything else. Only the release point counts: sliding off and back still
    // clicks, while a widget that now covers the button prevents it.
    if (!cancelled && m.buttonAt(point) == button) button->Click();
}

void PresentationModule::cancelWidgetPress() {
    Impl& m = *impl_;
    if (Button* button = m.pressedButton.get()) button->pressed_ = false;
    // With nothing remembered, the coming release finds no button and so can't click.
    m.pressedButton = nullptr;
}
