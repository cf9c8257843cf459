// Inside the presentation module: the state its sections share (window,
// frame picture, what draws, the pointer targets). Only the module's own
// sources include this header (it brings in SDL).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Painter.h"
#include "platform/presentation/PointerTracker.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/ScreenLayout.h"

// The headless frame picture's pixels.
inline constexpr Uint32 framePixelFormat = SDL_PIXELFORMAT_ARGB8888;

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
