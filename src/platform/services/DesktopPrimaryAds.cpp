/*
 * Simulates one advertising service on engine time, with banners, interstitials and a single
 * rewarded video that share one Core. Ads put load requests and shows into the Core; update()
 * finds what is due and delivers the queued events, so the game hears of results at an update and
 * not inside its own call. Clicks enter through handleClick, which favours the full-screen ad over
 * banners. The game owns its banners and interstitials and the Core refers to them weakly, while
 * each ad refers weakly to the Core, so either side may go first.
 */
#include "platform/services/DesktopAds.h"

#include <algorithm>
#include <utility>

#include "platform/services/StandInSupport.h"

using namespace standin;

class StandInBanner;
class StandInInterstitial;
class StandInRewarded;

// One ad's loading: the outcome is rolled when the request is made and
// reported when the delay has passed.
struct LoadState {
    // Engine time at which the outcome is reported; negative while no request is waiting.
    float dueAt = -1;
    bool willFill = false;
    std::string failure;
    bool loaded = false;
};

// State shared by the service and its ads. It owns the rewarded video, which points back weakly; a
// strong pointer there would form a cycle that keeps both alive.
struct DesktopPrimaryAds::Core {
    Engine& engine;
    PrimaryAdStandInSettings settings;
    std::mt19937 fillRoll;
    // Events waiting for the next update(), in the order they were raised.
    std::vector<std::function<void()>> pending;
    std::vector<std::weak_ptr<StandInBanner>> banners;
    std::vector<std::weak_ptr<StandInInterstitial>> interstitials;
    std::shared_ptr<StandInRewarded> rewarded;

    // The one full-screen ad now up. Its weak pointer lets update() notice when the game has
    // dropped the ad.
    struct FullScreen {
        AdOverlayKind kind;
        std::weak_ptr<AdEventSource> ad;
        float rewardAt = 0;
        bool paid = false;
    };
    std::optional<FullScreen> fullScreen;

    // fillRoll reads the settings member, not the moved-from parameter, so settings must stay
    // declared before it.
    Core(Engine& e, PrimaryAdStandInSettings s) : engine(e), settings(std::move(s)), fillRoll(settings.seed) {}
    float now() const { return engine.time(); }

    // Starts a load or restarts a waiting one; the earlier result is lost at once. With a delay of
    // 0.5, a request at 10.0 is due at 10.5.
    void request(LoadState& load, const std::string& adUnitId) {
        load.loaded = false;
        load.dueAt = now() + settings.loadDelaySeconds;
        load.failure.clear();
        // An empty identifier skips the roll, so it does not shift the seeded sequence for later
        // requests.
        load.willFill = !adUnitId.empty() && fills(fillRoll, settings.fillRate);
        if (adUnitId.empty()) load.failure = "Invalid request: the ad unit identifier is empty";
        else if (!load.willFill) load.failure = "No fill";
    }

    // True once when a load is due; the caller then reports its outcome.
    bool due(LoadState& load) {
        if (load.dueAt < 0 || now() < load.dueAt) return false;
        // Clearing the time is what makes a load report once; loaded changes only now, so
        // IsLoaded() stays false during the delay.
        load.dueAt = -1;
        load.loaded = load.willFill;
        return true;
    }

    // Raises `event` of `ad` at the next delivery, unless the ad is gone by
    // then. The sender is the ad as the game holds it (its public interface).
    template <class Ad, class Owner, class Args>
    void queue(std::weak_ptr<Ad> ad, Event<const void*, const Args&> Owner::*event, Args args = {}) {
        // The closure holds the ad weakly, so a waiting event does not prolong its life, and keeps
        // its own copy of the arguments.
        pending.push_back([ad = std::move(ad), event, args = std::move(args)] {
            auto alive = ad.lock();
            if (!alive) return;
            const void* sender = nullptr;
            // An object with several base classes can have a different address for each.
            // Converting to the public interface before the pointer becomes void makes the sender
            // match the pointer the game holds.
            if constexpr (requires { typename Ad::Public; }) {
                sender = static_cast<const typename Ad::Public*>(alive.get());
            } else {
                sender = alive.get();
            }
            ((*alive).*event).invoke(sender, args);
        });
    }
    template <class Ad>
    void queueOutcome(const std::shared_ptr<Ad>& ad, const LoadState& load) {
        if (load.loaded) {
            queue<Ad>(ad, &AdEventSource::OnAdLoaded);
        } else {
            queue<Ad>(ad, &AdEventSource::OnAdFailedToLoad, AdFailedToLoadEventArgs{load.failure});
        }
    }

    // A show the rules refuse fails as a real network's does: the ad's
    // failure event with the reason, and the ad stays loaded. A held one
    // stays loaded and shows once the moment it waits out has been seen.
    template <class Ad>
    bool showFullScreen(AdOverlayKind kind, const std::shared_ptr<Ad>& ad) {
        // Every check comes before any state changes, so a false return leaves the ad and the
        // current full-screen ad untouched. Callers clear their loaded flag only after true.
        const bool interstitial = kind == AdOverlayKind::Interstitial;
        AdPacing& rules = AdPacing::of(engine);
        std::string refusal;
        switch (rules.decide(interstitial, AdServices::of(engine).fullScreenShown(), refusal)) {
            case AdPacing::Verdict::Show: break;
            case AdPacing::Verdict::Hold:
                // The retry goes through Show(), which tests IsLoaded() and the pacing rules
                // afresh. The weak pointer lets the game drop the ad while it waits.
                rules.hold([weak = std::weak_ptr<Ad>(ad)] {
                    if (auto held = weak.lock()) held->Show();
                });
                return false;
            case AdPacing::Verdict::Refuse:
                queue<Ad>(ad, &AdEventSource::OnAdFailedToLoad, AdFailedToLoadEventArgs{"Show failed: " + refusal});
                return false;
        }
        if (interstitial) rules.interstitialShownOrClosed();
        engine.log().write(Log::Level::Info, std::string("Ad stand-in: full-screen ") +
                                                 (interstitial ? "interstitial" : "rewarded video") + " shown");
        FullScreen shown{kind, ad};
        // A rewarded video shown at 20.0 with rewardedSeconds of 5 pays from 25.0 on.
        if (kind == AdOverlayKind::RewardedVideo) shown.rewardAt = now() + settings.rewardedSeconds;
        fullScreen = shown;
        return true;
    }
};

// A banner is on screen only when it is both wanted (visible_) and loaded. The two are tracked
// apart, so Show() may come before the load finishes and the strip appears once it has.
class StandInBanner : public BannerView, public std::enable_shared_from_this<StandInBanner> {
public:
    using Public = BannerView;

    StandInBanner(std::weak_ptr<DesktopPrimaryAds::Core> core, std::string adUnitId, AdSize size, AdPosition position)
        : core_(std::move(core)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

    void LoadAd(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        // Requesting again clears the loaded flag, so a visible banner disappears until the new
        // load succeeds.
        core->request(load_, adUnitId_);
    }
    void Show() override {
        if (!destroyed_) visible_ = true;
    }
    void Hide() override { visible_ = false; }
    void Destroy() override {
        destroyed_ = true;
        visible_ = false;
        // Resetting the state also cancels a waiting load, so no outcome is reported for it.
        load_ = {};
    }
    bool isVisible() const override { return visible_ && load_.loaded && !destroyed_; }

    void update(DesktopPrimaryAds::Core& core) {
        if (!destroyed_ && core.due(load_)) core.queueOutcome(shared_from_this(), load_);
    }

    // Places the strip with y growing upwards. On the 720 by 1280 fallback screen, a 320 by 50
    // size doubles to 640 by 100, centred at x = (720 - 640) / 2 = 40, and Top puts it at y = 1280
    // - 100 = 1180.
    Rect area() const {
        auto core = core_.lock();
        const Rect screen = core ? adScreenArea(core->engine) : Rect{0, 0, 720, 1280};
        const Rect strip = core ? adBannerArea(core->engine) : Rect{0, 0, 720, 100};
        float width = size_.isSmart ? screen.width : std::min(screen.width, size_.width * 2.0f);
        // A smart banner spans the screen's width and takes the strip's height, but at least 100.
        float height = size_.isSmart ? std::max(strip.height, 100.0f) : size_.height * 2.0f;
        float left = 0, centre = (screen.width - width) / 2, right = screen.width - width;
        float top = screen.yMax() - height, bottom = strip.y, middle = (screen.height - height) / 2;
        switch (position_) {
            case AdPosition::Top: return {centre, top, width, height};
            case AdPosition::Bottom: return {centre, bottom, width, height};
            case AdPosition::TopLeft: return {left, top, width, height};
            case AdPosition::TopRight: return {right, top, width, height};
            case AdPosition::BottomLeft: return {left, bottom, width, height};
            case AdPosition::BottomRight: return {right, bottom, width, height};
            case AdPosition::Center: return {centre, middle, width, height};
        }
        return {centre, bottom, width, height};
    }
    Rect closeControl() const {
        Rect a = area();
        // A 40 unit square set 5 units in from the top and right edges: for a strip from x 40 to
        // 680 it covers 635 to 675.
        return {a.x + a.width - 45, a.y + a.height - 45, 40, 40};
    }
    void click(DesktopPrimaryAds::Core& core, Vector2 point) {
        auto self = shared_from_this();
        if (closeControl().Contains(point)) {
            // Closing hides the banner but keeps it loaded, so a later Show() brings it back
            // without a new request.
            visible_ = false;
            core.queue<StandInBanner>(self, &AdEventSource::OnAdClosed);
            return;
        }
        core.queue<StandInBanner>(self, &AdEventSource::OnAdOpening);
        core.queue<StandInBanner>(self, &AdEventSource::OnAdLeavingApplication);
    }

private:
    std::weak_ptr<DesktopPrimaryAds::Core> core_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    LoadState load_;
    bool visible_ = false;
    bool destroyed_ = false;
};

class StandInInterstitial : public InterstitialAd, public std::enable_shared_from_this<StandInInterstitial> {
public:
    using Public = InterstitialAd;

    StandInInterstitial(std::weak_ptr<DesktopPrimaryAds::Core> core, std::string adUnitId)
        : core_(std::move(core)), adUnitId_(std::move(adUnitId)) {}

    void LoadAd(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        core->request(load_, adUnitId_);
    }
    bool IsLoaded() const override { return load_.loaded && !destroyed_; }
    void Show() override {
        auto core = core_.lock();
        if (!core || !IsLoaded()) return;
        if (!core->showFullScreen(AdOverlayKind::Interstitial, shared_from_this())) return;
        load_.loaded = false;  // an interstitial is shown once
        core->queue<StandInInterstitial>(shared_from_this(), &AdEventSource::OnAdOpening);
    }
    void Destroy() override {
        destroyed_ = true;
        load_ = {};
        auto core = core_.lock();
        // Destroying the ad that is on screen takes its overlay down too, and no OnAdClosed is
        // queued for it.
        if (core && core->fullScreen && core->fullScreen->ad.lock().get() == this) core->fullScreen.reset();
    }

    void update(DesktopPrimaryAds::Core& core) {
        if (!destroyed_ && core.due(load_)) core.queueOutcome(shared_from_this(), load_);
    }

private:
    std::weak_ptr<DesktopPrimaryAds::Core> core_;
    std::string adUnitId_;
    LoadState load_;
    bool destroyed_ = false;
};

// One object serves all rewarded videos, so the ad unit identifier comes with each LoadAd() and a
// new request replaces the previous one.
class StandInRewarded : public RewardBasedVideoAd, public std::enable_shared_from_this<StandInRewarded> {
public:
    using Public = RewardBasedVideoAd;

    explicit StandInRewarded(std::weak_ptr<DesktopPrimaryAds::Core> core) : core_(std::move(core)) {}

    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        auto core = core_.lock();
        if (!core) return;
        core->request(load_, adUnitId);
    }
    bool IsLoaded() const override { return load_.loaded; }
    void Show() override {
        auto core = core_.lock();
        if (!core || !IsLoaded()) return;
        if (!core->showFullScreen(AdOverlayKind::RewardedVideo, shared_from_this())) return;
        load_.loaded = false;
        core->queue<StandInRewarded>(shared_from_this(), &AdEventSource::OnAdOpening);
        core->queue<StandInRewarded>(shared_from_this(), &RewardBasedVideoAd::OnAdStarted);
    }

    void update(DesktopPrimaryAds::Core& core) {
        if (core.due(load_)) core.queueOutcome(shared_from_this(), load_);
    }
    // Type and amount are read from the settings at payment, so a change made while the video runs
    // still counts.
    void pay(DesktopPrimaryAds::Core& core) {
        core.queue<StandInRewarded>(shared_from_this(), &RewardBasedVideoAd::OnAdRewarded,
                                    Reward{core.settings.rewardType, core.settings.rewardAmount});
    }

private:
    std::weak_ptr<DesktopPrimaryAds::Core> core_;
    LoadState load_;
};

DesktopPrimaryAds::DesktopPrimaryAds(Engine& engine, PrimaryAdStandInSettings settings) {
    const nlohmann::json* fromProject = standInSettings(engine, "primaryAdStandIn");
    readSetting(fromProject, "fillRate", settings.fillRate);
    readSetting(fromProject, "loadDelaySeconds", settings.loadDelaySeconds);
    readSetting(fromProject, "rewardedSeconds", settings.rewardedSeconds);
    readSetting(fromProject, "rewardType", settings.rewardType);
    readSetting(fromProject, "rewardAmount", settings.rewardAmount);
    readSetting(fromProject, "seed", settings.seed);
    // The project's values must be read before this, because the Core seeds its fill roll here;
    // changing the seed through settings() later does not reseed it.
    core_ = std::make_shared<Core>(engine, std::move(settings));
    // Created after the Core because it needs a weak pointer to it, which the Core's own
    // constructor could not supply.
    core_->rewarded = std::make_shared<StandInRewarded>(core_);
}

DesktopPrimaryAds::~DesktopPrimaryAds() = default;

std::shared_ptr<BannerView> DesktopPrimaryAds::createBannerView(const std::string& adUnitId, AdSize size,
                                                                AdPosition position) {
    auto banner = std::make_shared<StandInBanner>(core_, adUnitId, size, position);
    core_->banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> DesktopPrimaryAds::createInterstitial(const std::string& adUnitId) {
    auto interstitial = std::make_shared<StandInInterstitial>(core_, adUnitId);
    core_->interstitials.push_back(interstitial);
    return interstitial;
}

std::shared_ptr<RewardBasedVideoAd> DesktopPrimaryAds::rewardBasedVideo() { return core_->rewarded; }

PrimaryAdStandInSettings& DesktopPrimaryAds::settings() { return core_->settings; }

// Finishes due loads, drops a full-screen ad whose owner is gone, then pays a reward that is due.
// Delivery comes last so that events queued by these steps go out in the same frame.
void DesktopPrimaryAds::update() {
    Core& core = *core_;
    auto forget = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](auto& weak) { return weak.expired(); }), list.end());
    };
    forget(core.banners);
    forget(core.interstitials);
    for (auto& weak : core.banners) {
        if (auto banner = weak.lock()) banner->update(core);
    }
    for (auto& weak : core.interstitials) {
        if (auto interstitial = weak.lock()) interstitial->update(core);
    }
    core.rewarded->update(core);
    // Without this, an interstitial the game released while it was up would leave its overlay on
    // screen and keep blocking clicks and other shows.
    if (core.fullScreen && core.fullScreen->ad.expired()) core.fullScreen.reset();
    // The paid flag limits each showing to one reward, since the time test stays true on every
    // later frame until the ad is closed.
    if (core.fullScreen && core.fullScreen->kind == AdOverlayKind::RewardedVideo && !core.fullScreen->paid &&
        core.now() >= core.fullScreen->rewardAt) {
        core.fullScreen->paid = true;
        core.rewarded->pay(core);
    }
    deliverAll(core.engine, core.pending);
}

std::vector<AdOverlay> DesktopPrimaryAds::overlays() const {
    std::vector<AdOverlay> result;
    for (auto& weak : core_->banners) {
        auto banner = weak.lock();
        if (!banner || !banner->isVisible()) continue;
        result.push_back({AdOverlayKind::Banner, banner->area(), banner->closeControl(), 0, "Test banner ad"});
    }
    if (auto& shown = core_->fullScreen) {
        const Rect screen = adScreenArea(core_->engine);
        AdOverlay overlay{shown->kind, screen, fullScreenClose(screen), 0, "Test interstitial ad"};
        if (shown->kind == AdOverlayKind::RewardedVideo) {
            // After payment the countdown is fixed at 0.
            overlay.countdown = shown->paid ? 0 : countdownLeft(shown->rewardAt, core_->now());
            overlay.caption = "Test rewarded video";
        }
        result.push_back(overlay);
    }
    return result;
}

bool DesktopPrimaryAds::fullScreenShown() const { return core_->fullScreen.has_value(); }

// Closing a rewarded video before its reward time pays nothing, because update() pays only while
// the ad is up.
bool DesktopPrimaryAds::closeFullScreen() {
    Core& core = *core_;
    if (!core.fullScreen) return false;
    // Locked before the reset below, which discards the pointer needed for the closing event.
    auto ad = core.fullScreen->ad.lock();
    // The frequency cap counts from the close, so pacing is told here as well as at the show.
    if (core.fullScreen->kind == AdOverlayKind::Interstitial) AdPacing::of(core.engine).interstitialShownOrClosed();
    core.fullScreen.reset();
    // The overlay is already gone at this point; false just means that no ad was left to receive
    // the event.
    if (!ad) return false;
    core.queue<AdEventSource>(ad, &AdEventSource::OnAdClosed);
    return true;
}

bool DesktopPrimaryAds::handleClick(Vector2 point) {
    Core& core = *core_;
    // While a full-screen ad is up it takes every click, so banners beneath it get none. A click
    // outside its close control reports leaving the application, and the ad stays up.
    if (core.fullScreen) {
        if (fullScreenClose(adScreenArea(core.engine)).Contains(point)) return closeFullScreen();
        core.queue(core.fullScreen->ad, &AdEventSource::OnAdLeavingApplication);
        return true;
    }
    // Newest first, so where banners overlap the one created last takes the click.
    for (auto it = core.banners.rbegin(); it != core.banners.rend(); ++it) {
        auto banner = it->lock();
        if (!banner || !banner->isVisible() || !banner->area().Contains(point)) continue;
        banner->click(core, point);
        return true;
    }
    return false;
}
