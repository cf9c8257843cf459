// The window (or the headless frame's size) and its events: the device
// pointer, the back key, resizes and turned phones.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/presentation/DeviceScreen.h"
#include "platform/presentation/PresentationInternal.h"

namespace {
// The asked size, shrunk to fit the desktop with its shape kept.
Rect fittedWindow(int width, int height) {
    // The query may write into this struct before it fails, so the fallback sets it again. With
    // the fallback the scale below comes to 0.9, and the window opens at nine tenths of the asked
    // size.
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, width, height};
    // The 1.0 keeps a small window from being enlarged, and the 0.9 leaves a margin of the desktop
    // free. Asked for 720 x 1280 on a usable 1920 x 1040, the height decides: 936 / 1280 = 0.731,
    // which gives about 526 x 936.
    float scale = std::min({1.0f, usable.w * 0.9f / width, usable.h * 0.9f / height});
    // The floor applies to each side alone, after scaling, so a very narrow shape gives up its
    // proportions here. It equals the minimum size that openWindow sets on the window.
    return {0, 0, std::max(180.0f, width * scale), std::max(180.0f, height * scale)};
}
}  // namespace

// The layout must already hold the asked size, since the window is measured from it. Failures are
// only logged: without a window the renderer is not attempted, and without a renderer the window
// stays open.
void PresentationModule::Impl::openWindow() {
    Rect size = fittedWindow(layout.pixelWidth(), layout.pixelHeight());
    window = SDL_CreateWindow("Tarnel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.width),
                              static_cast<int>(size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log(std::string("Cannot open the window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, 180, 180);
    // Accelerated drawing paced by the display is tried first; the software renderer is the
    // fallback, asked for without vsync.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) log(std::string("Cannot show frames in the window: ") + SDL_GetError());
    // The real output can differ from the asked size, through fitting or high density, so the
    // layout takes it over before the first frame.
    followWindowSize();
}

// Compares the device with the layout and acts only on a difference, which makes it cheap enough
// to call at every readEvents and keeps the log to real changes.
void PresentationModule::Impl::followWindowSize() {
    if (!drawsToWindow()) return;
    int width = 0, height = 0;
    // A failed query or an empty output leaves the layout at its last good size; resize would
    // otherwise clamp it to a one-pixel screen.
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    const DeviceScreen device = readDeviceScreen();
    const ScreenInsets& was = layout.safeInsets();
    const ScreenInsets& now = device.insets;
    // Size alone is not enough: a phone turned from one landscape side to the other keeps its size
    // while its notch changes sides.
    if (width == layout.pixelWidth() && height == layout.pixelHeight() && device.handheld == layout.handheld() &&
        was.left == now.left && was.right == now.right && was.top == now.top && was.bottom == now.bottom)
        return;
    layout.resize(width, height);
    layout.setSafeInsets(now);
    layout.setHandheld(device.handheld);
    // One line a change, for bug reports from phones of every shape.
    const Rect play = layout.playArea();
    // Insets are printed as top/right/bottom/left in device pixels, the play area in logical
    // pixels.
    engine.log().write(Log::Level::Info,
                       "Screen: " + std::to_string(width) + "x" + std::to_string(height) + " px, safe insets " +
                           std::to_string(std::lround(now.top)) + "/" + std::to_string(std::lround(now.right)) + "/" +
                           std::to_string(std::lround(now.bottom)) + "/" + std::to_string(std::lround(now.left)) +
                           ", play area " + std::to_string(std::lround(play.width)) + "x" +
                           std::to_string(std::lround(play.height)) + " at " + std::to_string(std::lround(play.x)) +
                           "," + std::to_string(std::lround(play.y)) +
                           (layout.wantsUprightHint() ? ", upright hint" : ""));
}

void PresentationModule::resizeScreen(int pixelWidth, int pixelHeight, ScreenInsets insets) {
    Impl& m = *impl_;
    m.layout.resize(pixelWidth, pixelHeight);
    m.layout.setSafeInsets(insets);
    // Compared with the layout rather than the arguments, because resize raises sizes below one
    // pixel to one.
    if (!m.frame || (m.frame->w == m.layout.pixelWidth() && m.frame->h == m.layout.pixelHeight())) return;
    // Headless: a new picture of the new size, drawn by a new software renderer.
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, m.layout.pixelWidth(), m.layout.pixelHeight(), 32, framePixelFormat);
    // The new pair is complete before the old one is released, so a failure here leaves the old
    // picture and renderer in place.
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) {
        if (frame) SDL_FreeSurface(frame);
        m.log(std::string("Cannot resize the frame picture: ") + SDL_GetError());
        return;
    }
    // Teardown runs from user to used: the resources were built on the renderer, and the renderer
    // draws into the frame.
    m.resources.reset();
    SDL_DestroyRenderer(m.renderer);
    SDL_FreeSurface(m.frame);
    m.frame = frame;
    m.renderer = renderer;
    m.resources = std::make_unique<PainterResources>(m.renderer);
}

// Goes from window units to device pixels, then lets the layout scale and flip y. In a 360 x 640
// window with 720 x 1280 pixels, (90, 160) becomes pixel (180, 320) and logical point (180, 960).
Vector2 PresentationModule::windowToScreen(Vector2 windowPoint, Vector2 windowUnits, const ScreenLayout& layout) {
    if (windowUnits.x <= 0 || windowUnits.y <= 0) return {};
    // A high-density window has more pixels than units.
    return layout.fromDevice(
        {windowPoint.x * layout.pixelWidth() / windowUnits.x, windowPoint.y * layout.pixelHeight() / windowUnits.y});
}

Vector2 PresentationModule::Impl::fromWindow(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return windowToScreen({x, y}, {static_cast<float>(width), static_cast<float>(height)}, layout);
}

void PresentationModule::beginFrame() {
    if (impl_->window) impl_->readEvents();
}

// The tracker needs its beginFrame before the first event and endEvents after the last, so the
// whole queue is drained between them.
void PresentationModule::Impl::readEvents() {
    tracker.beginFrame();
    followWindowSize();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // SDL gives finger positions as fractions of the window, so they become window units first:
    // 0.5 across a 360 wide window is 180.
    auto finger = [&](const SDL_TouchFingerEvent& e) { return fromWindow(e.x * width, e.y * height); };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: engine.quit(); break;
            // Repeats are skipped, so holding the key down counts as one press.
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
                // The release of a held pointer may go to another window once focus is gone, so no
                // press is left waiting for it.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tracker.cancelAll();
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.quit();
                // Applied at once, so that later events in the same queue are converted with the
                // new size.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followWindowSize();
                break;
            default: break;
        }
    }
    tracker.endEvents();
}
