/*
 * Works out the screen's areas from the pixel size, strips and insets on each call, storing no
 * result, so the setters may run in any order. The play area builds on the others: the safe area
 * bounds both strips, and the play fits between them.
 */
#include "platform/presentation/ScreenLayout.h"

#include <algorithm>

void ScreenLayout::resize(int pixelWidth, int pixelHeight, float bannerStrip, float buttonStrip) {
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    bannerStrip_ = std::max(0.0f, bannerStrip);
    buttonStrip_ = std::max(0.0f, buttonStrip);
}

float ScreenLayout::scale() const { return std::min(pixelWidth_ / referenceWidth, pixelHeight_ / referenceHeight); }

Rect ScreenLayout::safeArea() const {
    const float s = scale();
    // Insets become logical pixels, each at most half the screen, so opposite edges can't cross.
    const float left = std::clamp(insets_.left / s, 0.0f, width() * 0.5f);
    const float right = std::clamp(insets_.right / s, 0.0f, width() * 0.5f);
    const float top = std::clamp(insets_.top / s, 0.0f, height() * 0.5f);
    const float bottom = std::clamp(insets_.bottom / s, 0.0f, height() * 0.5f);
    return Rect::MinMaxRect(left, bottom, width() - right, height() - top);
}

Rect ScreenLayout::bannerArea() const {
    const Rect safe = safeArea();
    return {0, safe.y, width(), std::min(bannerStrip_, safe.height * 0.5f)};
}

// The strips share at most half the safe area between them, so a tiny
// screen still shows some play.
Rect ScreenLayout::buttonArea() const {
    const Rect safe = safeArea();
    // The banner is served first: with a safe height of 200 and a banner of 80, the buttons get at
    // most 20.
    const float height = std::clamp(safe.height * 0.5f - bannerArea().height, 0.0f, buttonStrip_);
    return {0, safe.yMax() - height, width(), height};
}

Rect ScreenLayout::playArea() const {
    const Rect safe = safeArea();
    const float floor = bannerArea().yMax();
    const float freeHeight = std::max(1.0f, buttonArea().yMin() - floor);
    const float fit = std::min({1.0f, safe.width / referenceWidth, freeHeight / referenceHeight});
    const float width = referenceWidth * fit, height = referenceHeight * fit;
    return {safe.x + (safe.width - width) * 0.5f, floor, width, height};
}

bool ScreenLayout::wantsUprightHint() const {
    if (!landscape()) return false;
    // 2400 x 1080 passes, as 1.9 x 1080 is 2052; 1920 x 1080 needs the handheld flag.
    return handheld_ || static_cast<float>(pixelWidth_) >= handheldLandscapeAspect * pixelHeight_;
}
