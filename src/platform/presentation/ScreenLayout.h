// Where things go on a screen of any shape. Logical pixels are chosen so
// that the 720 x 1280 reference picture just fits (one logical pixel is
// `scale()` device pixels), so a taller screen is 720 wide and more than
// 1280 tall, a wider one 1280 tall and more than 720 wide.
//
// The play area is where a stage's 720 x 1280 design is drawn: between the
// banner strip at the bottom and the button strip at the top (the stage
// screen's buttons and caption), inside the safe area, as large as fits but
// never larger than the design, centred across and standing on the banner
// strip, so every extra row of a tall screen is sky above the play.
// Canvases fill the safe area; the world camera fills the whole screen.
#pragma once

#include "platform/presentation/Rect.h"

struct ScreenInsets {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class ScreenLayout {
public:
    static constexpr float referenceWidth = 720;
    static constexpr float referenceHeight = 1280;
    // A phone-sized screen in landscape is at least this much wider than tall.
    static constexpr float handheldLandscapeAspect = 1.9f;

    ScreenLayout() = default;
    ScreenLayout(int pixelWidth, int pixelHeight, float bannerStrip = 0, float buttonStrip = 0) {
        resize(pixelWidth, pixelHeight, bannerStrip, buttonStrip);
    }

    // The device picture's size in pixels; sizes below one pixel count as
    // one. The strips are logical pixels kept free of play at the bottom
    // (the banner) and at the top (the buttons).
    void resize(int pixelWidth, int pixelHeight, float bannerStrip, float buttonStrip);
    void resize(int pixelWidth, int pixelHeight) { resize(pixelWidth, pixelHeight, bannerStrip_, buttonStrip_); }
    // Parts of the screen kept clear of widgets (a notch, rounded corners,
    // a gesture bar), in device pixels.
    void setSafeInsets(ScreenInsets devicePixels) { insets_ = devicePixels; }
    void setHandheld(bool handheld) { handheld_ = handheld; }
    const ScreenInsets& safeInsets() const { return insets_; }
    bool handheld() const { return handheld_; }

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Device pixels per logical pixel.
    float scale() const;
    float width() const { return pixelWidth_ / scale(); }
    float height() const { return pixelHeight_ / scale(); }
    Rect screen() const { return {0, 0, width(), height()}; }
    // Logical pixels, origin bottom-left.
    Rect safeArea() const;
    Rect bannerArea() const;
    Rect buttonArea() const;
    Rect playArea() const;
    // Logical pixels of the play area per pixel of the 720 x 1280 design.
    float playScale() const { return playArea().height / referenceHeight; }
    bool landscape() const { return pixelWidth_ > pixelHeight_; }
    // A phone held sideways: worth a word to turn it upright.
    bool wantsUprightHint() const;

    // A device point (origin top-left, device pixels) in logical pixels (origin bottom-left).
    Vector2 fromDevice(Vector2 devicePoint) const {
        return {devicePoint.x / scale(), height() - devicePoint.y / scale()};
    }

private:
    int pixelWidth_ = static_cast<int>(referenceWidth);
    int pixelHeight_ = static_cast<int>(referenceHeight);
    float bannerStrip_ = 0;
    float buttonStrip_ = 0;
    ScreenInsets insets_;
    bool handheld_ = false;
};
