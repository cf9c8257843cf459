/*
 * Simulates a full-screen video ad service on the engine's clock. Initialising schedules a load
 * for each configured placement, update() rolls whether a due load fills, and show() puts a ready
 * placement on screen. Closing the ad queues its result and schedules the placement's next load.
 * showing_ stands for the one ad on screen, and while it is set no placement counts as ready.
 * Results are handed over in update(), so it must keep being called for callbacks to arrive.
 */
#include "platform/services/DesktopAds.h"

#include <algorithm>
#include <utility>

#include "platform/services/SecondAds.h"
#include "platform/services/StandInSupport.h"

using namespace standin;

DesktopSecondAds::DesktopSecondAds(Engine& engine, SecondAdStandInSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
    const nlohmann::json* fromProject = standInSettings(engine, "secondAdStandIn");
    readSetting(fromProject, "fillRate", settings_.fillRate);
    readSetting(fromProject, "loadDelaySeconds", settings_.loadDelaySeconds);
    readSetting(fromProject, "retrySeconds", settings_.retrySeconds);
    readSetting(fromProject, "videoSeconds", settings_.videoSeconds);
    readSetting(fromProject, "placements", settings_.placements);
    readSetting(fromProject, "seed", settings_.seed);
    // Seeded after the project's settings are read, so that a seed given there decides the
    // sequence of fills.
    fillRoll_.seed(settings_.seed);
}

DesktopSecondAds::~DesktopSecondAds() = default;

void DesktopSecondAds::initialize(const std::string& gameId, bool /*testMode*/) {
    if (gameId.empty()) {
        engine_.log().write(Log::Level::Error,
                            "The second ad service was not initialised: the game identifier is empty");
        return;
    }
    gameId_ = gameId;
    // A repeated call only replaces the identifier; loads already scheduled or filled are left
    // alone.
    if (initialized_) return;
    initialized_ = true;
    for (const std::string& name : settings_.placements) scheduleLoad(placements_[name], settings_.loadDelaySeconds);
}

bool DesktopSecondAds::isInitialized() const { return initialized_; }

std::string DesktopSecondAds::resolve(const std::string& placementId) const {
    return placementId.empty() ? Advertisement::defaultPlacement : placementId;
}

bool DesktopSecondAds::isReady(const std::string& placementId) const {
    if (!initialized_ || showing_) return false;
    auto found = placements_.find(resolve(placementId));
    return found != placements_.end() && found->second.ready;
}

void DesktopSecondAds::show(const std::string& placementId, const ShowOptions& options) {
    std::string name = resolve(placementId);
    AdPacing& rules = AdPacing::of(engine_);
    const bool interstitial = name != rewardedPlacement;
    std::string refusal;
    const AdPacing::Verdict verdict = rules.decide(interstitial, AdServices::of(engine_).fullScreenShown(), refusal);
    // A request is held only when its placement could be shown now; for an unready one it goes on
    // and fails below.
    if (verdict == AdPacing::Verdict::Hold && isReady(name)) {
        // Asked again once the moment has been seen, through whichever
        // service is in place then.
        Engine& engine = engine_;
        rules.hold([&engine, placementId, options] { Advertisement::service(engine).show(placementId, options); });
        return;
    }
    // A reason given by the pacing rules is kept; readiness becomes the reason only when they gave
    // none.
    if (refusal.empty() && !isReady(name)) refusal = "the placement is not ready";
    if (!refusal.empty()) {
        engine_.log().write(Log::Level::Info, "Second ad service: the show of '" + name + "' failed: " + refusal);
        report(options, ShowResult::Failed);
        return;
    }
    if (interstitial) rules.interstitialShownOrClosed();
    engine_.log().write(Log::Level::Info, "Ad stand-in: full-screen second-service '" + name + "' shown");
    placements_[name].ready = false;
    showing_ = Showing{name, engine_.time() + settings_.videoSeconds, options};
}

void DesktopSecondAds::scheduleLoad(Placement& placement, float delay) {
    placement.ready = false;
    placement.loadAt = engine_.time() + delay;
}

// Queues the callback instead of running it, so game code is not entered halfway through show() or
// closeFullScreen(). The copy lets it outlive the options passed in.
void DesktopSecondAds::report(const ShowOptions& options, ShowResult result) {
    if (!options.resultCallback) return;
    auto callback = options.resultCallback;
    pending_.push_back([callback, result] { callback(result); });
}

void DesktopSecondAds::update() {
    float now = engine_.time();
    for (auto& [name, placement] : placements_) {
        // A negative loadAt means no load is scheduled. With a 10-second retry, a load that does
        // not fill at time 20 is rolled again from time 30.
        if (placement.loadAt < 0 || now < placement.loadAt) continue;
        placement.ready = fills(fillRoll_, settings_.fillRate);
        placement.loadAt = placement.ready ? -1 : now + settings_.retrySeconds;
    }
    deliverAll(engine_, pending_);
}

std::vector<AdOverlay> DesktopSecondAds::overlays() const {
    if (!showing_) return {};
    const Rect screen = adScreenArea(engine_);
    return {{AdOverlayKind::SecondServiceVideo, screen, fullScreenClose(screen),
             countdownLeft(showing_->endsAt, engine_.time()), "Test video ad (" + showing_->placement + ")"}};
}

bool DesktopSecondAds::closeFullScreen() {
    if (!showing_) return false;
    // Taken out of showing_ first, so the calls below already find no ad on screen.
    Showing ended = std::move(*showing_);
    showing_.reset();
    if (ended.placement != rewardedPlacement) AdPacing::of(engine_).interstitialShownOrClosed();
    // For a 5-second video shown at time 10, endsAt is 15: closing at 12 reports Skipped, at 15
    // Finished.
    report(ended.options, engine_.time() >= ended.endsAt ? ShowResult::Finished : ShowResult::Skipped);
    scheduleLoad(placements_[ended.placement], settings_.loadDelaySeconds);
    return true;
}

// While an ad is up the result is true wherever the click lands, but only the close area ends the
// ad, even before the countdown is over.
bool DesktopSecondAds::handleClick(Vector2 point) {
    if (!showing_) return false;
    if (fullScreenClose(adScreenArea(engine_)).Contains(point)) closeFullScreen();
    return true;
}
