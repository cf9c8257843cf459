#include "platform/services/AdServices.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/StandInSupport.h"

using namespace standin;

AdServices::AdServices(Engine& engine)
    : engine_(engine),
      primaryStandIn_(std::make_unique<DesktopPrimaryAds>(engine)),
      secondStandIn_(std::make_unique<DesktopSecondAds>(engine)) {
    engine.input().join(*this, InputDepth::fullScreenAds);
    // The back key on a full-screen ad works as its X, and never reaches
    // the panels hidden under it.
    engine.backKey().setFront([this] {
        std::vector<AdOverlay> shown = overlays();
        // Walks from the top of the drawing order down, so the ad in front is the one closed.
        // Banners are passed over, and with nothing else shown the key is left for others.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            if (it->kind == AdOverlayKind::Banner) continue;
            handleClick(it->closeControl.center());
            return true;
        }
        return false;
    });
}

AdServices::~AdServices() {
    // The back key's handler captures this object, so it must be removed before the object goes.
    engine_.backKey().setFront(nullptr);
    engine_.input().leave(*this);
}

PrimaryAdService& AdServices::primary() {
    // The cast gives both arms of the conditional the same type.
    return primaryReplacement_ ? *primaryReplacement_ : static_cast<PrimaryAdService&>(*primaryStandIn_);
}

SecondAdService& AdServices::second() {
    return secondReplacement_ ? *secondReplacement_ : static_cast<SecondAdService&>(*secondStandIn_);
}

std::vector<AdOverlay> AdServices::overlays() const {
    std::vector<AdOverlay> result = primaryStandIn_->overlays();
    std::vector<AdOverlay> second = secondStandIn_->overlays();
    // Banners under every full-screen ad.
    std::stable_partition(result.begin(), result.end(),
                          [](const AdOverlay& o) { return o.kind == AdOverlayKind::Banner; });
    result.insert(result.end(), second.begin(), second.end());
    return result;
}

bool AdServices::fullScreenShown() const {
    return primaryStandIn_->fullScreenShown() || secondStandIn_->fullScreenShown();
}

bool AdServices::handleClick(Vector2 point) {
    if (secondStandIn_->handleClick(point)) return true;
    return primaryStandIn_->handleClick(point);
}

// Remembers the frame in which a full-screen ad went from hidden to shown. takePress() calls it as
// well as beginFrame(), so an ad opened since the frame began is noted before the press is judged.
void AdServices::noteFullScreen() {
    const bool shown = fullScreenShown();
    if (shown && !fullScreenSeen_) fullScreenSince_ = engine_.frame();
    fullScreenSeen_ = shown;
}

void AdServices::beginFrame() {
    primaryStandIn_->update();
    secondStandIn_->update();
    noteFullScreen();
    engine_.module<AudioSystem>().setDuck(fullScreenShown() ? AudioSystem::duckedLevel : 1.0f);
}

bool AdServices::takePress(Vector2 point) {
    noteFullScreen();
    // An ad first seen in frame 100 swallows presses in frames 100 and 101; from 102 on they count
    // as clicks on it. This keeps a tap meant for the game from landing on an ad that has just
    // appeared.
    swallowRelease_ = fullScreenSeen_ && engine_.frame() <= fullScreenSince_ + 1;
    // The press is still taken, so that it does not pass through to what lies under the ad.
    if (swallowRelease_) return true;
    for (const AdOverlay& overlay : overlays()) {
        // A full-screen ad takes a press anywhere, a banner just those inside its area.
        if (overlay.kind != AdOverlayKind::Banner || overlay.area.Contains(point)) return true;
    }
    return false;
}

void AdServices::pointerReleased(Vector2 point, bool cancelled) {
    // A cancelled release does nothing and leaves the flag as it is, which is harmless because the
    // next takePress() sets it afresh.
    if (!cancelled && !std::exchange(swallowRelease_, false)) handleClick(point);
}

namespace PrimaryAds {
PrimaryAdService& service() { return AdServices::of(Engine::current()).primary(); }
PrimaryAdService& service(Engine& engine) { return AdServices::of(engine).primary(); }
void setService(Engine& engine, std::unique_ptr<PrimaryAdService> replacement) {
    AdServices::of(engine).setPrimary(std::move(replacement));
}
}  // namespace PrimaryAds

namespace Advertisement {
SecondAdService& service() { return AdServices::of(Engine::current()).second(); }
SecondAdService& service(Engine& engine) { return AdServices::of(engine).second(); }
void setService(Engine& engine, std::unique_ptr<SecondAdService> replacement) {
    AdServices::of(engine).setSecond(std::move(replacement));
}
}  // namespace Advertisement

Rect adScreenArea(Engine& engine) {
    auto* presentation = engine.findModule<PresentationModule>();
    return presentation ? presentation->screen().screen() : ScreenLayout{}.screen();
}

Rect adBannerArea(Engine& engine) {
    auto* presentation = engine.findModule<PresentationModule>();
    return presentation ? presentation->screen().bannerArea() : ScreenLayout{}.bannerArea();
}

std::vector<AdOverlay> adOverlays(Engine& engine) { return AdServices::of(engine).overlays(); }

bool handleAdOverlayClick(Engine& engine, Vector2 point) { return AdServices::of(engine).handleClick(point); }

bool adOverlayBlocksInput(Engine& engine) { return AdServices::of(engine).fullScreenShown(); }

void paintAdOverlays(Engine& engine, AdOverlayPainter& painter) {
    const Color backdrop{0.08f, 0.08f, 0.12f, 0.94f};
    const Color bannerColour{0.95f, 0.85f, 0.25f, 1};
    const Color closeColour{0.85f, 0.2f, 0.2f, 1};
    const Color textColour{1, 1, 1, 1};
    for (const AdOverlay& overlay : adOverlays(engine)) {
        bool banner = overlay.kind == AdOverlayKind::Banner;
        painter.fillRect(overlay.area, banner ? bannerColour : backdrop);
        std::string caption = overlay.caption;
        if (overlay.countdown > 0) {
            caption += ' ';
            // Rounds up, so 4.3 shows as 5 and the last fraction of a second still reads 1.
            caption += std::to_string(static_cast<int>(overlay.countdown + 0.999f));
            caption += " s";
        }
        painter.drawText(overlay.area, caption, banner ? Color::black() : textColour);
        // Painted after the area and caption, which would otherwise cover the close control.
        painter.fillRect(overlay.closeControl, closeColour);
        painter.drawText(overlay.closeControl, "X", textColour);
    }
}
