// The module's lifetime, what it draws and the draw phase. The window and
// its events are in PresentationWindow.cpp, the world in PresentationWorld.cpp,
// widgets and their pointer targets in PresentationWidgets.cpp, the picture
// and its read-back in PresentationPicture.cpp (all share
// PresentationInternal.h).
#include "platform/presentation/Presentation.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/DataFile.h"
#include "platform/presentation/PresentationInternal.h"
#include "platform/presentation/ScreenPainter.h"

namespace {
// A strip's height under "screen" in the project settings; none when unset.
float screenStrip(const Engine& engine, const char* key) {
    // A missing section, one that is not an object and a strip that is not a number all come out
    // as 0, so a faulty setting costs only the strip and never stops the start.
    const auto& raw = engine.settings().raw;
    if (!raw.contains("screen")) return 0;
    const auto& screen = raw["screen"];
    if (!screen.is_object() || !screen.contains(key) || !screen[key].is_number()) return 0;
    return screen[key].get<float>();
}
}  // namespace

PresentationModule::PresentationModule(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    Impl& m = *impl_;
    // The layout is sized before any renderer exists because the offscreen frame below takes its
    // pixel size from it.
    m.layout.resize(engine.options().screenWidth, engine.options().screenHeight, screenStrip(engine, "bannerStrip"),
                    screenStrip(engine, "buttonStrip"));
    // Headless runs open no video device: the frame is a plain surface with
    // SDL's software renderer, which needs none.
    if (!engine.headless()) {
        // Remembered for the destructor, which closes only what was opened here; the same goes for
        // fontsReady.
        m.videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m.videoReady) m.log(std::string("No video: ") + SDL_GetError() + "; drawing offscreen only");
    }
    m.fontsReady = TTF_Init() == 0;
    if (!m.fontsReady) m.log(std::string("No text drawing: ") + TTF_GetError());

    if (!engine.headless() && m.videoReady) m.openWindow();
    if (engine.headless()) m.painting = engine.options().paintHeadless;
    // Reached headless, and also when a run that wanted a window ended up without a renderer: both
    // then draw into a plain surface.
    if (!m.renderer) {
        m.frame =
            SDL_CreateRGBSurfaceWithFormat(0, m.layout.pixelWidth(), m.layout.pixelHeight(), 32, framePixelFormat);
        if (m.frame) m.renderer = SDL_CreateSoftwareRenderer(m.frame);
        if (!m.renderer) m.log(std::string("Cannot create the frame picture: ") + SDL_GetError());
    }
    // Made whenever there is a renderer, which draw() relies on: it checks the renderer alone
    // before using the resources.
    if (m.renderer) m.resources = std::make_unique<PainterResources>(m.renderer);

    const auto& raw = engine.settings().raw;
    m.sortingLayers["Default"] = 0;
    if (raw.contains("sortingLayers") && raw["sortingLayers"].is_array()) {
        // The index counts list positions, also those of entries that are not strings: ["Back", 7,
        // "Front"] gives Back 0 and Front 2. A name listed twice keeps its later place, and
        // "Default" in the list replaces the 0 set above.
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
    // The order matters from here: the resources were built on the renderer and go before it, the
    // renderer goes before the window or surface it draws into, and the font and video systems
    // close last.
    m.resources.reset();
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.frame) SDL_FreeSurface(m.frame);
    if (m.fontsReady) TTF_Quit();
    if (m.videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const ScreenLayout& PresentationModule::screen() const { return impl_->layout; }

bool PresentationModule::hasWindow() const { return impl_->drawsToWindow(); }

uint64_t PresentationModule::lastFrameTriangles() const {
    return impl_->resources ? impl_->resources->trianglesLastFrame : 0;
}

void PresentationModule::add(Renderer& renderer) {
    // A repeated add must not hand out a new number, or the renderer would lose its place in the
    // sequence. Numbers only grow, so one removed and added again counts as the newest.
    if (impl_->renderers.contains(renderer)) return;
    renderer.drawSequence_ = ++impl_->sequence;
    impl_->renderers.add(renderer);
}

void PresentationModule::remove(Renderer& renderer) { impl_->renderers.remove(renderer); }

void PresentationModule::add(Canvas& canvas) { impl_->canvases.add(canvas); }

void PresentationModule::remove(Canvas& canvas) { impl_->canvases.remove(canvas); }

void PresentationModule::add(Camera& camera) {
    // The order of this list is the order of activation that mainCamera() goes by. Adding a camera
    // twice keeps its place; removing and adding it moves it to the end.
    if (std::find(impl_->cameras.begin(), impl_->cameras.end(), &camera) == impl_->cameras.end())
        impl_->cameras.push_back(&camera);
}

void PresentationModule::remove(Camera& camera) { std::erase(impl_->cameras, &camera); }

void PresentationModule::addOverlay(ScreenOverlay& overlay) {
    // List order is stacking order: draw() walks it forwards and presses are offered backwards, so
    // the overlay added last is on top in both.
    if (std::find(impl_->overlays.begin(), impl_->overlays.end(), &overlay) == impl_->overlays.end())
        impl_->overlays.push_back(&overlay);
}

void PresentationModule::removeOverlay(ScreenOverlay& overlay) { std::erase(impl_->overlays, &overlay); }

void PresentationModule::draw() {
    Impl& m = *impl_;
    // Done ahead of both early returns, so the lists are compacted in runs that paint nothing too.
    m.renderers.compact();
    m.canvases.compact();
    if (!m.renderer) return;
    if (!m.painting) {
        // Without a picture the renderers still have to move on in time, or particles would stand
        // still while painting is off.
        m.advanceRenderers();
        return;
    }

    // Must come before the painter is built: it follows a resized window, and the sizes read next
    // come from the layout. They are rounded up so that a part pixel at the edge is still covered:
    // a width of 1080.4 gives 1081.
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
        // The copy may hold an overlay that an earlier one has just removed, perhaps already
        // destroyed, so it is looked up by address before it is used. One added meanwhile waits
        // for the next frame.
        if (std::find(m.overlays.begin(), m.overlays.end(), overlay) == m.overlays.end()) continue;
        try {
            overlay->drawOverlay(painter);
        } catch (const std::exception& error) {
            // One failing overlay is reported and the others still draw, so the frame is presented
            // all the same.
            m.engine.reportFailure(nullptr, "overlay draw", error);
        }
    }
    // Nothing may be painted after this: presenting also sets the render scale back to 1 for
    // read-backs.
    m.present();
    m.resources->endFrame();
}

void PresentationModule::setPainting(bool painting) { impl_->painting = painting; }

bool PresentationModule::painting() const { return impl_->painting; }
