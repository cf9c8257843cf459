// Desktop stand-ins for both advertising services. They run on engine time
// (never the wall clock), so tests drive them by running frames:
//
//   primary: an ad loads `loadDelaySeconds` after its request when the ad
//   unit identifier is non-empty and the fill roll succeeds (`fillRate`),
//   else it fails with a message. A shown interstitial or rewarded video is
//   a full-screen overlay with a close control; a rewarded video pays
//   `rewardAmount` of `rewardType` once `rewardedSeconds` have passed.
//   A shown, loaded banner is a strip at its position with a close control.
//   Clicking an ad's body reports leaving the application.
//
//   second service: after initialise, each placement becomes ready after
//   the load delay (fill roll as above, retried every `retrySeconds`). A
//   show is a full-screen overlay: closing before `videoSeconds` is
//   "skipped", after it "finished"; a show that is not ready "failed".
//
//   both, as real networks do: a full-screen show while another full-screen
//   ad (of either service) is up fails, and so does an interstitial (any
//   second-service placement but "rewardedVideo") within the publisher's
//   frequency cap, services.adFrequencyCapSeconds (45 s unless set), of the
//   last one's close. The primary reports it with the ad's failure event,
//   the second service with a log line and the "failed" result.
//
// Settings come from services.primaryAdStandIn and services.secondAdStandIn
// of the project settings and can be changed by tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdServices.h"  // the module that owns these stand-ins
#include "platform/services/PrimaryAds.h"
#include "platform/services/SecondAds.h"

struct PrimaryAdStandInSettings {
    float fillRate = 1.0f;
    float loadDelaySeconds = 0.5f;
    float rewardedSeconds = 5.0f;
    std::string rewardType = "Reward";
    double rewardAmount = 1;
    uint32_t seed = 1;
};

struct SecondAdStandInSettings {
    float fillRate = 1.0f;
    float loadDelaySeconds = 0.5f;
    float retrySeconds = 30.0f;
    float videoSeconds = 5.0f;
    std::vector<std::string> placements{"video", "rewardedVideo"};
    uint32_t seed = 1;
};

class DesktopPrimaryAds : public PrimaryAdService {
public:
    explicit DesktopPrimaryAds(Engine& engine, PrimaryAdStandInSettings settings = {});
    ~DesktopPrimaryAds() override;

    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo() override;

    PrimaryAdStandInSettings& settings();
    // Finishes loads that are due and delivers queued events (frame start).
    void update();
    std::vector<AdOverlay> overlays() const;
    bool fullScreenShown() const;
    bool handleClick(Vector2 point);
    // Presses the close control of the full-screen ad, if one is shown.
    bool closeFullScreen();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

class DesktopSecondAds : public SecondAdService {
public:
    explicit DesktopSecondAds(Engine& engine, SecondAdStandInSettings settings = {});
    ~DesktopSecondAds() override;

    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override;
    bool isReady(const std::string& placementId) const override;
    void show(const std::string& placementId, const ShowOptions& options) override;

    // The placement whose shows are rewarded videos, free of the frequency cap.
    static constexpr const char* rewardedPlacement = "rewardedVideo";

    SecondAdStandInSettings& settings() { return settings_; }
    const std::string& gameId() const { return gameId_; }
    void update();
    std::vector<AdOverlay> overlays() const;
    bool fullScreenShown() const { return showing_.has_value(); }
    bool handleClick(Vector2 point);
    bool closeFullScreen();

private:
    struct Placement {
        bool ready = false;
        float loadAt = -1;  // engine time of the next load attempt; < 0 none
    };
    struct Showing {
        std::string placement;
        float endsAt = 0;
        ShowOptions options;
    };
    std::string resolve(const std::string& placementId) const;
    void scheduleLoad(Placement& placement, float delay);
    void report(const ShowOptions& options, ShowResult result);

    Engine& engine_;
    SecondAdStandInSettings settings_;
    std::mt19937 fillRoll_;
    std::string gameId_;
    bool initialized_ = false;
    std::map<std::string, Placement> placements_;
    std::optional<Showing> showing_;
    std::vector<std::function<void()>> pending_;
};
