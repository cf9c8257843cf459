// The presentation module: the window (or, headless, an offscreen picture),
// window events into the device pointer state and the back key, the
// pointer targets for screen overlays and canvases (see InputRouter), and
// drawing in the draw phase: world renderers with the main camera, then
// canvases, then screen overlays.
//
// Every frame is drawn through SDL's renderer: in a window the accelerated
// one (OpenGL), straight into the whole window, whatever its shape (see
// ScreenLayout); headless, SDL's software renderer into a surface of the
// screen's size.
// Screenshots and pixels are read back from the renderer. Created on first
// use through `engine.module<PresentationModule>()` (cameras, renderers and
// canvases ask for it when they become active; the program creates it at start).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"
#include "platform/presentation/ScreenLayout.h"

class Button;
class ScreenOverlay;

#include "platform/core/ProjectConstants.h"  // Screen::width, Screen::height

class PresentationModule : public EngineModule, public ScreenMapping {
public:
    explicit PresentationModule(Engine& engine);
    ~PresentationModule() override;

    static PresentationModule& of(Engine& engine) { return engine.module<PresentationModule>(); }

    void beginFrame() override;
    void draw() override;

    // The press held on a widget button no longer clicks it (a list took
    // the press over to scroll).
    void cancelWidgetPress();

    void addOverlay(ScreenOverlay& overlay);
    void removeOverlay(ScreenOverlay& overlay);

    // Painting can be switched off for headless runs that need no picture;
    // widgets, pointer handling and particles carry on as before.
    void setPainting(bool painting);
    // Whether this frame's draw paints (work only a picture needs can wait).
    bool painting() const;
    // The last frame as a PNG file; false (with an error line) on failure.
    bool writeScreenshot(const std::string& path);
    // A world point in logical screen pixels, seen by the drawing camera
    // (without one: 5 units up and down from the origin).
    Vector2 worldToScreen(Vector3 world) const override;
    // A texel of the last frame, logical pixels with origin bottom-left.
    Color pixel(int x, int y) const;
    bool hasWindow() const;
    // Triangles the last frame drawn (lines, fills, particles, turned sprites).
    uint64_t lastFrameTriangles() const;

    // The screen's shape and where the play, the banner and the widgets go.
    const ScreenLayout& screen() const;
    // A new device size (a resized window, a turned phone); the safe
    // insets are in device pixels.
    void resizeScreen(int pixelWidth, int pixelHeight, ScreenInsets insets = {});
    // A window point (origin top-left, window units) as a logical screen
    // point (origin bottom-left), for a window whose drawing area has
    // `devicePixels` pixels across its `windowUnits`.
    static Vector2 windowToScreen(Vector2 windowPoint, Vector2 windowUnits, const ScreenLayout& layout);

    // Run-time side: the renderers and canvases that draw.
    void add(class Renderer& renderer);
    void remove(class Renderer& renderer);
    void add(class Canvas& canvas);
    void remove(class Canvas& canvas);
    void add(class Camera& camera);
    void remove(class Camera& camera);
    // The first enabled camera tagged "MainCamera", in activation order.
    Camera* mainCamera() const;

    // Raised by every button click, before the button's own bindings run.
    Event<Button&> buttonClicked;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
