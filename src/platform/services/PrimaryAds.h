// The primary advertising service as the game sees it: banner views,
// interstitials, the one shared rewarded-video object and ad requests, with
// their events. Events always arrive on the main thread, during a frame,
// never inside the call that caused them. Each handler gets the sender (the
// ad object) and the event's arguments.
//
// The service itself is chosen per engine (PrimaryAds::setService); the
// default is the desktop stand-in of DesktopAds.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

class Engine;

struct EventArgs {};

struct AdFailedToLoadEventArgs {
    std::string Message;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// Position values as the designers store them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdSize {
    int width = 0;   // 0 with isSmart: the full screen width
    int height = 0;  // 0 with isSmart: chosen by the service
    bool isSmart = false;
    static AdSize SmartBanner() { return {0, 0, true}; }
    static AdSize Banner() { return {320, 50, false}; }
};

// A default request carries nothing: no keywords, test devices or extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    class Builder;
};

class AdRequest::Builder {
public:
    Builder& AddKeyword(const std::string& keyword) {
        request_.keywords.push_back(keyword);
        return *this;
    }
    Builder& AddTestDevice(const std::string& device) {
        request_.testDevices.push_back(device);
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

using AdEvent = Event<const void*, const EventArgs&>;
using AdFailedEvent = Event<const void*, const AdFailedToLoadEventArgs&>;
using AdRewardEvent = Event<const void*, const Reward&>;

// Events every kind of ad reports.
class AdEventSource {
public:
    virtual ~AdEventSource() = default;
    AdEvent OnAdLoaded;
    AdFailedEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;
    AdEvent OnAdClosed;
    AdEvent OnAdLeavingApplication;
};

class BannerView : public AdEventSource {
public:
    // Loads; a shown banner appears once its ad has loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // After Destroy the view does nothing and reports nothing.
    virtual void Destroy() = 0;
    virtual bool isVisible() const = 0;
};

class InterstitialAd : public AdEventSource {
public:
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad; does nothing when none has loaded.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardBasedVideoAd : public AdEventSource {
public:
    AdEvent OnAdStarted;
    AdRewardEvent OnAdRewarded;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class PrimaryAdService {
public:
    virtual ~PrimaryAdService() = default;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // The one shared rewarded-video object of this service.
    virtual std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo() = 0;
};

namespace PrimaryAds {
// The current engine's service (the desktop stand-in unless replaced).
PrimaryAdService& service();
PrimaryAdService& service(Engine& engine);
void setService(Engine& engine, std::unique_ptr<PrimaryAdService> service);

inline std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    return service().createBannerView(adUnitId, size, position);
}
inline std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) {
    return service().createInterstitial(adUnitId);
}
inline std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() { return service().rewardBasedVideo(); }
}  // namespace PrimaryAds
