// What the desktop ad stand-ins show: full-screen or banner overlays with a
// close control, in logical screen pixels (origin bottom-left, as the
// pointer; see ScreenLayout). The stand-ins keep the state; drawing is a thin painter.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"

class Engine;

enum class AdOverlayKind { Banner, Interstitial, RewardedVideo, SecondServiceVideo };

struct AdOverlay {
    AdOverlayKind kind = AdOverlayKind::Banner;
    Rect area;
    Rect closeControl;
    // Seconds until a rewarded video pays (or a second-service video counts
    // as finished); 0 when there is nothing to wait for.
    float countdown = 0;
    std::string caption;
};

// The screen the overlays cover (the 720 x 1280 reference before the
// presentation exists) and the strip at its bottom kept for the banner.
Rect adScreenArea(Engine& engine);
Rect adBannerArea(Engine& engine);

// Every overlay of both stand-ins, banners first, the full-screen ad last
// (drawn on top).
std::vector<AdOverlay> adOverlays(Engine& engine);
// A click (the release of a press an overlay took) in logical screen
// pixels; true when an overlay acted on it. The input router delivers
// clicks through AdServices; tests and keyboard paths may call this.
bool handleAdOverlayClick(Engine& engine, Vector2 point);
// While a full-screen ad is up it takes every press.
bool adOverlayBlocksInput(Engine& engine);

// Drawing glue: whatever renders the overlays implements these two calls.
class AdOverlayPainter {
public:
    virtual ~AdOverlayPainter() = default;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    virtual void drawText(const Rect& rect, const std::string& text, Color color) = 0;
};
// Paints every overlay of the engine's stand-ins; the presentation layer
// calls it last in its draw step, above the game and its widgets (see
// AdOverlayLayer.h for the adapter to the presentation's screen overlays).
void paintAdOverlays(Engine& engine, AdOverlayPainter& painter);
