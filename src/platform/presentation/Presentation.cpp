#include "platform/presentation/Presentation.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/DeviceScreen.h"
#include "platform/presentation/Graphic.h"
#include "platform/presentation/Painter.h"
#include "platform/presentation/PointerTracker.h"
#include "platform/presentation/RectMask.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/ScreenPainter.h"

struct PresentationModule::Impl {
    explicit Impl(Engine& e) : engine(e), tracker(e.pointer()), overlayTarget(*this), canvasTarget(*this) {}

    Engine& engine;
    ScreenLayout layout;
    bool videoReady = false;
    bool fontsReady = false;
    // Headless, the renderer draws into this surface of the screen's size;
    // in a window, straight into the window.
    SDL_Surface* frame = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<PainterResources> resources;

    DenseList<Renderer, &Renderer::drawSlot_> renderers;
    bool painting = true;
    uint64_t sequence = 0;
    DenseList<Canvas, &Canvas::drawSlot_> canvases;
    std::vector<Camera*> cameras;
    std::vector<ScreenOverlay*> overlays;
    std::unordered_map<std::string, int> sortingLayers;
    // Per-frame scratch of the world draw and the canvas walk.
    struct DrawEntry {
        int layer;
        int order;
        float depth;
        uint64_t sequence;
        Renderer* renderer;
    };
    std::vector<DrawEntry> visible;
    std::vector<Canvas*> roots;

    PointerTracker tracker;
    Ref<Button> pressedButton;
    ScreenOverlay* pressedOverlay = nullptr;

    // Screen overlays, topmost (last added) first.
    struct OverlayTarget : PointerTarget {
        explicit OverlayTarget(Impl& m) : m(m) {}
        bool takePress(Vector2 point) override;
        void pointerReleased(Vector2 point, bool cancelled) override;
        Impl& m;
    } overlayTarget;
    // Widgets of the canvases, topmost canvas first.
    struct CanvasTarget : PointerTarget {
        explicit CanvasTarget(Impl& m) : m(m) {}
        bool takePress(Vector2 point) override;
        void pointerReleased(Vector2 point, bool cancelled) override;
        Impl& m;
    } canvasTarget;

    void openWindow();
    void log(const std::string& text) { engine.log().write(Log::Level::Error, text); }
    void readEvents();
    Vector2 fromWindow(float x, float y) const;
    // Follows the window's drawing area when it was resized.
    void followWindowSize();
    void drawUprightHint(Painter& painter);

    Camera* drawingCamera() const;
    void drawWorld(Painter& painter);
    // The root canvases collected for this frame (drawing the world makes or
    // removes none).
    void drawCanvases(Painter& painter);
    // A held button's widgets are drawn shrunk about its centre and tinted.
    struct PressLook {
        Vector2 centre;
        float scale = 1.0f;
        Color tint = Color::white();
    };
    void drawWidgets(GameObject& object, Painter& painter, PressLook look);
    void collectRootCanvases();
    GameObject* widgetAt(Vector2 screenPoint);
    Button* buttonAt(Vector2 screenPoint);
    void findHit(GameObject& object, Vector2 point, GameObject*& hit) const;
    // The renderer draws into the window (not into the offscreen frame).
    bool drawsToWindow() const { return window && renderer && !frame; }
    void beginPicture();
    void present();
    void advanceRenderers();
    // The last frame's pixels of `area` (device pixels, origin top-left) as RGBA32.
    bool readPicture(const SDL_Rect& area, DecodedImage& out, std::string* error) const;
};

namespace {
constexpr Uint32 framePixelFormat = SDL_PIXELFORMAT_ARGB8888;

// The asked size, shrunk to fit the desktop with its shape kept.
Rect fittedWindow(int width, int height) {
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, width, height};
    float scale = std::min({1.0f, usable.w * 0.9f / width, usable.h * 0.9f / height});
    return {0, 0, std::max(180.0f, width * scale), std::max(180.0f, height * scale)};
}

// A strip's height under "screen" in the project settings; none when unset.
float screenStrip(const Engine& engine, const char* key) {
    const auto& raw = engine.settings().raw;
    if (!raw.contains("screen")) return 0;
    const auto& screen = raw["screen"];
    if (!screen.is_object() || !screen.contains(key) || !screen[key].is_number()) return 0;
    return screen[key].get<float>();
}
}  // namespace

PresentationModule::PresentationModule(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    Impl& m = *impl_;
    m.layout.resize(engine.options().screenWidth, engine.options().screenHeight, screenStrip(engine, "bannerStrip"),
                    screenStrip(engine, "buttonStrip"));
    // Headless runs open no video device: the frame is a plain surface with
    // SDL's software renderer, which needs none.
    if (!engine.headless()) {
        m.videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m.videoReady) m.log(std::string("No video: ") + SDL_GetError() + "; drawing offscreen only");
    }
    m.fontsReady = TTF_Init() == 0;
    if (!m.fontsReady) m.log(std::string("No text drawing: ") + TTF_GetError());

    if (!engine.headless() && m.videoReady) m.openWindow();
    if (engine.headless()) m.painting = engine.options().paintHeadless;
    if (!m.renderer) {
        m.frame =
            SDL_CreateRGBSurfaceWithFormat(0, m.layout.pixelWidth(), m.layout.pixelHeight(), 32, framePixelFormat);
        if (m.frame) m.renderer = SDL_CreateSoftwareRenderer(m.frame);
        if (!m.renderer) m.log(std::string("Cannot create the frame picture: ") + SDL_GetError());
    }
    if (m.renderer) m.resources = std::make_unique<PainterResources>(m.renderer);

    const auto& raw = engine.settings().raw;
    m.sortingLayers["Default"] = 0;
    if (raw.contains("sortingLayers") && raw["sortingLayers"].is_array()) {
        int index = 0;
        for (const auto& name : raw["sortingLayers"]) {
            if (name.is_string()) m.sortingLayers[name.get<std::string>()] = index;
            ++index;
        }
    }

    engine.provide<ScreenMapping>(*this);
    engine.input().join(m.overlayTarget, InputDepth::overlays);
    engine.input().join(m.canvasTarget, InputDepth::canvases);
}

PresentationModule::~PresentationModule() {
    Impl& m = *impl_;
    m.renderers.clear();
    m.canvases.clear();
    m.engine.withdraw<ScreenMapping>(*this);
    m.engine.input().leave(m.overlayTarget);
    m.engine.input().leave(m.canvasTarget);
    m.resources.reset();
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.frame) SDL_FreeSurface(m.frame);
    if (m.fontsReady) TTF_Quit();
    if (m.videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentationModule::Impl::openWindow() {
    Rect size = fittedWindow(layout.pixelWidth(), layout.pixelHeight());
    window = SDL_CreateWindow("Tarnel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.width),
                              static_cast<int>(size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log(std::string("Cannot open the window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, 180, 180);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) log(std::string("Cannot show frames in the window: ") + SDL_GetError());
    followWindowSize();
}

void PresentationModule::Impl::followWindowSize() {
    if (!drawsToWindow()) return;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    const DeviceScreen device = readDeviceScreen();
    const ScreenInsets& was = layout.safeInsets();
    const ScreenInsets& now = device.insets;
    if (width == layout.pixelWidth() && height == layout.pixelHeight() && device.handheld == layout.handheld() &&
        was.left == now.left && was.right == now.right && was.top == now.top && was.bottom == now.bottom)
        return;
    layout.resize(width, height);
    layout.setSafeInsets(now);
    layout.setHandheld(device.handheld);
    // One line a change, for bug reports from phones of every shape.
    const Rect play = layout.playArea();
    engine.log().write(Log::Level::Info,
                       "Screen: " + std::to_string(width) + "x" + std::to_string(height) + " px, safe insets " +
                           std::to_string(std::lround(now.top)) + "/" + std::to_string(std::lround(now.right)) + "/" +
                           std::to_string(std::lround(now.bottom)) + "/" + std::to_string(std::lround(now.left)) +
                           ", play area " + std::to_string(std::lround(play.width)) + "x" +
                           std::to_string(std::lround(play.height)) + " at " + std::to_string(std::lround(play.x)) +
                           "," + std::to_string(std::lround(play.y)) +
                           (layout.wantsUprightHint() ? ", upright hint" : ""));
}

const ScreenLayout& PresentationModule::screen() const { return impl_->layout; }

void PresentationModule::resizeScreen(int pixelWidth, int pixelHeight, ScreenInsets insets) {
    Impl& m = *impl_;
    m.layout.resize(pixelWidth, pixelHeight);
    m.layout.setSafeInsets(insets);
    if (!m.frame || (m.frame->w == m.layout.pixelWidth() && m.frame->h == m.layout.pixelHeight())) return;
    // Headless: a new picture of the new size, drawn by a new software renderer.
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, m.layout.pixelWidth(), m.layout.pixelHeight(), 32, framePixelFormat);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) {
        if (frame) SDL_FreeSurface(frame);
        m.log(std::string("Cannot resize the frame picture: ") + SDL_GetError());
        return;
    }
    m.resources.reset();
    SDL_DestroyRenderer(m.renderer);
    SDL_FreeSurface(m.frame);
    m.frame = frame;
    m.renderer = renderer;
    m.resources = std::make_unique<PainterResources>(m.renderer);
}

Vector2 PresentationModule::windowToScreen(Vector2 windowPoint, Vector2 windowUnits, const ScreenLayout& layout) {
    if (windowUnits.x <= 0 || windowUnits.y <= 0) return {};
    // A high-density window has more pixels than units.
    return layout.fromDevice(
        {windowPoint.x * layout.pixelWidth() / windowUnits.x, windowPoint.y * layout.pixelHeight() / windowUnits.y});
}

bool PresentationModule::hasWindow() const { return impl_->drawsToWindow(); }

uint64_t PresentationModule::lastFrameTriangles() const {
    return impl_->resources ? impl_->resources->trianglesLastFrame : 0;
}

Vector2 PresentationModule::Impl::fromWindow(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return windowToScreen({x, y}, {static_cast<float>(width), static_cast<float>(height)}, layout);
}

void PresentationModule::beginFrame() {
    if (impl_->window) impl_->readEvents();
}

void PresentationModule::Impl::readEvents() {
    tracker.beginFrame();
    followWindowSize();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    auto finger = [&](const SDL_TouchFingerEvent& e) { return fromWindow(e.x * width, e.y * height); };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: engine.quit(); break;
            case SDL_KEYDOWN:
                // Escape is the phone's back key.
                if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                    engine.backKey().press();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as mouse events; they are read as touches.
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                if (event.type == SDL_MOUSEBUTTONDOWN) tracker.mouseDown(fromWindow(event.button.x, event.button.y));
                else tracker.mouseUp(fromWindow(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    tracker.mouseMove(fromWindow(event.motion.x, event.motion.y));
                break;
            case SDL_FINGERDOWN: tracker.fingerDown(event.tfinger.fingerId, finger(event.tfinger)); break;
            case SDL_FINGERMOTION: tracker.fingerMove(event.tfinger.fingerId, finger(event.tfinger)); break;
            case SDL_FINGERUP: tracker.fingerUp(event.tfinger.fingerId, finger(event.tfinger)); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tracker.cancelAll();
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.quit();
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindowSize();
                break;
            default: break;
        }
    }
    tracker.endEvents();
}

void PresentationModule::add(Renderer& renderer) {
    if (impl_->renderers.contains(renderer)) return;
    renderer.drawSequence_ = ++impl_->sequence;
    impl_->renderers.add(renderer);
}

void PresentationModule::remove(Renderer& renderer) { impl_->renderers.remove(renderer); }

void PresentationModule::add(Canvas& canvas) { impl_->canvases.add(canvas); }

void PresentationModule::remove(Canvas& canvas) { impl_->canvases.remove(canvas); }

void PresentationModule::add(Camera& camera) {
    if (std::find(impl_->cameras.begin(), impl_->cameras.end(), &camera) == impl_->cameras.end())
        impl_->cameras.push_back(&camera);
}

void PresentationModule::remove(Camera& camera) { std::erase(impl_->cameras, &camera); }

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
    for (Camera* camera : cameras) {
        if (camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
}

void PresentationModule::addOverlay(ScreenOverlay& overlay) {
    if (std::find(impl_->overlays.begin(), impl_->overlays.end(), &overlay) == impl_->overlays.end())
        impl_->overlays.push_back(&overlay);
}

void PresentationModule::removeOverlay(ScreenOverlay& overlay) { std::erase(impl_->overlays, &overlay); }

Vector2 PresentationModule::worldToScreen(Vector3 world) const {
    if (Camera* camera = impl_->drawingCamera()) return camera->WorldToScreenPoint(world).xy();
    const Rect play = impl_->layout.playArea();
    float ppu = play.height / 10.0f;
    return play.center() + Vector2{world.x * ppu, world.y * ppu};
}

void PresentationModule::draw() {
    Impl& m = *impl_;
    m.renderers.compact();
    m.canvases.compact();
    if (!m.renderer) return;
    if (!m.painting) {
        m.advanceRenderers();
        return;
    }

    m.beginPicture();
    Painter painter(m.renderer, *m.resources, static_cast<int>(std::ceil(m.layout.width())),
                    static_cast<int>(std::ceil(m.layout.height())));
    painter.setDeviceScale(m.layout.scale());
    m.drawWorld(painter);
    m.drawCanvases(painter);
    m.drawUprightHint(painter);
    // Overlays may add or remove overlays while drawing.
    std::vector<ScreenOverlay*> overlays = m.overlays;
    for (ScreenOverlay* overlay : overlays) {
        if (std::find(m.overlays.begin(), m.overlays.end(), overlay) == m.overlays.end()) continue;
        try {
            overlay->drawOverlay(painter);
        } catch (const std::exception& error) {
            m.engine.reportFailure(nullptr, "overlay draw", error);
        }
    }
    m.present();
    m.resources->endFrame();
}

void PresentationModule::setPainting(bool painting) { impl_->painting = painting; }

bool PresentationModule::painting() const { return impl_->painting; }

void PresentationModule::Impl::advanceRenderers() {
    // Particles move on whether or not a camera looks at them.
    const float dt = engine.deltaTime();
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (renderers[i] && renderers[i]->isActiveAndEnabled()) renderers[i]->advance(dt);
    }
}

void PresentationModule::Impl::drawWorld(Painter& painter) {
    advanceRenderers();
    Camera* camera = drawingCamera();
    painter.clear(camera ? camera->backgroundColor : Color::black());
    if (!camera) return;
    Vector3 centre = camera->transform().position();
    painter.setView(centre.xy(), camera->pixelsPerUnit(), layout.playArea().center());

    using Entry = DrawEntry;
    visible.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        Renderer* renderer = renderers[i];
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        auto layer = sortingLayers.find(renderer->sortingLayerName);
        visible.push_back({layer == sortingLayers.end() ? 0 : layer->second, renderer->sortingOrder,
                           renderer->transform().position().z, renderer->drawSequence_, renderer});
    }
    std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.sequence < b.sequence;
    });
    for (const Entry& entry : visible) {
        try {
            entry.renderer->render(painter);
        } catch (const std::exception& error) {
            engine.reportFailure(entry.renderer, "draw", error);
        }
    }
}

namespace {
bool isRootCanvas(const Canvas& canvas) {
    GameObject* up = canvas.gameObject().parent();
    return !up || !up->GetComponentInParent<Canvas>();
}
}  // namespace

// The root canvases in drawing order (ascending sorting order).
void PresentationModule::Impl::collectRootCanvases() {
    roots.clear();
    canvases.forEach([this](Canvas& canvas) {
        if (canvas.isActiveAndEnabled() && isRootCanvas(canvas)) roots.push_back(&canvas);
    });
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void PresentationModule::Impl::drawCanvases(Painter& painter) {
    collectRootCanvases();
    for (Canvas* canvas : roots) drawWidgets(canvas->gameObject(), painter, PressLook{});
}

void PresentationModule::Impl::drawWidgets(GameObject& object, Painter& painter, PressLook look) {
    if (!object.activeInHierarchy() || object.isMarkedForDestruction()) return;
    const RectTransform* layout = object.GetComponent<RectTransform>();
    const Button* button = object.GetComponent<Button>();
    if (button && layout && button->looksPressed()) {
        Color t = button->pressedColor;
        look = {layout->screenRect().center(),
                look.scale * button->pressedScale,
                {look.tint.r * t.r, look.tint.g * t.g, look.tint.b * t.b, look.tint.a * t.a}};
    }
    const bool pressed = look.scale != 1.0f || look.tint != Color::white();
    std::optional<Rect> area;
    for (size_t i = 0; i < object.components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.components()[i].get());
        if (!graphic || !graphic->isActiveAndEnabled() || graphic->isMarkedForDestruction()) continue;
        if (!area) area = layout ? layout->screenRect() : this->layout.screen();
        try {
            if (!pressed) {
                graphic->drawWidget(painter, *area);
                continue;
            }
            Vector2 low = look.centre + (area->min() - look.centre) * look.scale;
            Rect shrunk{low.x, low.y, area->width * look.scale, area->height * look.scale};
            // Tinted for this one draw only; the widget's own colour stays its own.
            struct Restore {
                Graphic* widget;
                Color own;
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
    if (clips) painter.pushClip(area ? *area : layout->screenRect());
    for (size_t i = 0; i < object.children().size(); ++i) drawWidgets(*object.children()[i], painter, look);
    if (clips) painter.popClip();
}

void PresentationModule::Impl::findHit(GameObject& object, Vector2 point, GameObject*& hit) const {
    if (!object.activeInHierarchy() || object.isMarkedForDestruction()) return;
    if (const RectTransform* layout = object.GetComponent<RectTransform>()) {
        bool target = false;
        for (const auto& component : object.components()) {
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
                target |= graphic->raycastTarget && graphic->isActiveAndEnabled();
            if (auto* button = dynamic_cast<Button*>(component.get())) target |= button->isActiveAndEnabled();
        }
        // Later in drawing order is on top, so the last hit wins.
        if (target && layout->ContainsScreenPoint(point)) hit = &object;
        // Children clipped away by a mask can't be tapped either.
        const RectMask* mask = object.GetComponent<RectMask>();
        if (mask && mask->isActiveAndEnabled() && !layout->ContainsScreenPoint(point)) return;
    }
    for (size_t i = 0; i < object.children().size(); ++i) findHit(*object.children()[i], point, hit);
}

GameObject* PresentationModule::Impl::widgetAt(Vector2 screenPoint) {
    collectRootCanvases();
    for (auto canvas = roots.rbegin(); canvas != roots.rend(); ++canvas) {
        GameObject* hit = nullptr;
        findHit((*canvas)->gameObject(), screenPoint, hit);
        if (hit) return hit;
    }
    return nullptr;
}

Button* PresentationModule::Impl::buttonAt(Vector2 screenPoint) {
    GameObject* hit = widgetAt(screenPoint);
    // The topmost widget takes the press; a button above it in the tree handles it.
    Button* button = hit ? hit->GetComponentInParent<Button>() : nullptr;
    return button && button->interactable && button->isActiveAndEnabled() ? button : nullptr;
}

bool PresentationModule::Impl::OverlayTarget::takePress(Vector2 point) {
    m.pressedOverlay = nullptr;
    std::vector<ScreenOverlay*> asked = m.overlays;
    for (auto overlay = asked.rbegin(); overlay != asked.rend(); ++overlay) {
        if (std::find(m.overlays.begin(), m.overlays.end(), *overlay) == m.overlays.end()) continue;
        if ((*overlay)->takesPress(point)) {
            m.pressedOverlay = *overlay;
            return true;
        }
    }
    return false;
}

void PresentationModule::Impl::OverlayTarget::pointerReleased(Vector2 point, bool cancelled) {
    ScreenOverlay* overlay = std::exchange(m.pressedOverlay, nullptr);
    if (overlay && std::find(m.overlays.begin(), m.overlays.end(), overlay) != m.overlays.end())
        overlay->pointerReleased(point, cancelled);
}

bool PresentationModule::Impl::CanvasTarget::takePress(Vector2 point) {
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
    if (!button) return;
    button->pressed_ = false;
    if (!cancelled && m.buttonAt(point) == button) button->Click();
}

void PresentationModule::cancelWidgetPress() {
    Impl& m = *impl_;
    if (Button* button = m.pressedButton.get()) button->pressed_ = false;
    m.pressedButton = nullptr;
}

// The whole output is the screen, drawn in logical pixels that SDL's render
// scale takes to the device's.
void PresentationModule::Impl::beginPicture() {
    followWindowSize();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, layout.scale(), layout.scale());
}

void PresentationModule::Impl::drawUprightHint(Painter& painter) {
    if (!layout.wantsUprightHint()) return;
    // Beside the play area, where nothing of the game is.
    const Rect play = layout.playArea();
    const float side = play.x;
    const float width = std::clamp(side - 60.0f, 240.0f, 560.0f);
    const Rect pill{std::max(20.0f, (side - width) * 0.5f), play.center().y - 60, width, 120};
    painter.fillRect(pill, {0.06f, 0.1f, 0.18f, 0.82f});
    painter.drawText("Turn your phone upright", pill, 34, Color::white(), TextAnchor::MiddleCenter);
}

void PresentationModule::Impl::present() {
    SDL_RenderPresent(renderer);
    // Read-backs between frames work in the device's own pixels.
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
}

bool PresentationModule::Impl::readPicture(const SDL_Rect& area, DecodedImage& out, std::string* error) const {
    if (!renderer) {
        if (error) *error = "no frame picture";
        return false;
    }
    // In a window, read after the present: what the driver leaves in the
    // back buffer (the last frame with Mesa's drivers; OpenGL promises nothing).
    std::vector<uint8_t> pixels(static_cast<size_t>(area.w) * area.h * 4);
    if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    out.width = area.w;
    out.height = area.h;
    out.rgba = std::move(pixels);
    return true;
}

bool PresentationModule::writeScreenshot(const std::string& path) {
    Impl& m = *impl_;
    // Encoded in memory, then written through the one atomic file write.
    DecodedImage picture;
    std::string error;
    std::string png;
    if (m.readPicture({0, 0, m.layout.pixelWidth(), m.layout.pixelHeight()}, picture, &error))
        png = encodePng(picture, &error);
    if (!error.empty() || !Files::writeAtomically(path, png, &error)) {
        m.log("Cannot write the screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

Color PresentationModule::pixel(int x, int y) const {
    const ScreenLayout& layout = impl_->layout;
    if (x < 0 || y < 0 || x >= layout.width() || y >= layout.height()) return Color::clear();
    // The device pixel under the middle of the logical one.
    const int column = std::min(layout.pixelWidth() - 1, static_cast<int>((x + 0.5f) * layout.scale()));
    const int row = std::min(layout.pixelHeight() - 1, static_cast<int>((layout.height() - y - 0.5f) * layout.scale()));
    DecodedImage texel;
    if (!impl_->readPicture({column, row, 1, 1}, texel, nullptr)) return Color::clear();
    const uint8_t* c = texel.rgba.data();
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}
