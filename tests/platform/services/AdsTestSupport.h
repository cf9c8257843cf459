// Fakes of both ad services that write every call the game makes into one
// list, so a test reads what was asked for and in which order, and raises
// the services' events itself. Plus small helpers for the ad fixtures.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/presentation/RectTransform.h"
#include "platform/services/Application.h"
#include "platform/services/PrimaryAds.h"
#include "platform/services/SecondAds.h"

namespace AdsTest {

using Calls = std::vector<std::string>;

// Looks the name up by the enum's number, so the list must keep the order of AdPosition and the
// position must be one of these seven. Bottom, for example, has to be 1.
inline std::string positionName(AdPosition position) {
    static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    return names[static_cast<int>(position)];
}

// Holds a reference to the shared list, not a copy, so the list must outlive the banner. Show does
// not make isVisible true; a test judges the banner by the logged calls alone.
struct FakeBanner : BannerView {
    Calls& calls;
    explicit FakeBanner(Calls& c) : calls(c) {}
    void LoadAd(const AdRequest&) override { calls.push_back("banner load"); }
    void Show() override { calls.push_back("banner show"); }
    void Hide() override { calls.push_back("banner hide"); }
    void Destroy() override { calls.push_back("banner destroy"); }
    bool isVisible() const override { return false; }
};

struct FakeInterstitial : InterstitialAd {
    Calls& calls;
    // Set by the test. LoadAd and Show leave it as it is, so a test that plays a finished load
    // sets this and raises the event as well.
    bool loaded = false;
    explicit FakeInterstitial(Calls& c) : calls(c) {}
    void LoadAd(const AdRequest&) override { calls.push_back("interstitial load"); }
    bool IsLoaded() const override { return loaded; }
    void Show() override { calls.push_back("interstitial show"); }
    void Destroy() override { calls.push_back("interstitial destroy"); }
};

struct FakeRewarded : RewardBasedVideoAd {
    Calls& calls;
    bool loaded = false;
    explicit FakeRewarded(Calls& c) : calls(c) {}
    // The ad unit comes with the load here, while banners and interstitials get theirs at
    // creation, so this is the line that has to carry it.
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        calls.push_back("rewarded load " + adUnitId);
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override { calls.push_back("rewarded show"); }
};

// Shares ownership of what it hands to the game, so a test can raise events on the very object the
// game listens to. A second create call replaces the pointer kept here; the earlier ad then lives
// only as long as someone else holds it. The rewarded video is made once and returned on each
// request.
struct FakePrimary : PrimaryAdService {
    Calls& calls;
    std::shared_ptr<FakeBanner> banner;
    std::shared_ptr<FakeInterstitial> interstitial;
    std::shared_ptr<FakeRewarded> rewarded;
    // Whether the next interstitial is loaded from the start.
    bool interstitialsLoaded = false;

    explicit FakePrimary(Calls& c) : calls(c), rewarded(std::make_shared<FakeRewarded>(c)) {}
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override {
        // A smart banner with unit x at the bottom gives "banner x smart Bottom".
        calls.push_back("banner " + adUnitId + (size.isSmart ? " smart " : " fixed ") + positionName(position));
        banner = std::make_shared<FakeBanner>(calls);
        return banner;
    }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override {
        calls.push_back("interstitial " + adUnitId);
        interstitial = std::make_shared<FakeInterstitial>(calls);
        // The flag is read at creation, so set it before the game makes its interstitial; later
        // changes go through the ad's own loaded field.
        interstitial->loaded = interstitialsLoaded;
        return interstitial;
    }
    std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo() override { return rewarded; }
};

struct FakeSecond : SecondAdService {
    Calls& calls;
    // One answer for every placement; a test cannot make one ready and another not.
    bool ready = false;
    // Keeps the options of each show in order, so a test can report a result later through the
    // handler inside them.
    std::vector<ShowOptions> shows;

    explicit FakeSecond(Calls& c) : calls(c) {}
    void initialize(const std::string& gameId, bool) override { calls.push_back("second initialise " + gameId); }
    // True even before initialize is called, so game code that waits for the service goes straight
    // on.
    bool isInitialized() const override { return true; }
    bool isReady(const std::string& placement) const override {
        // Questions are logged too, which lets a test see that readiness was asked before the
        // show. A const method may append because the list is held by reference.
        calls.push_back("second ready? " + shown(placement));
        return ready;
    }
    void show(const std::string& placement, const ShowOptions& options) override {
        calls.push_back("second show " + shown(placement));
        shows.push_back(options);
    }
    static std::string shown(const std::string& placement) { return placement.empty() ? "default" : placement; }
};

// An engine whose ad services are the fakes; the scene comes afterwards.
struct FakeAds {
    TestContext context;
    Calls calls;
    // The engine owns both fakes; these pointers only look at them and are valid as long as the
    // engine keeps the services.
    FakePrimary* primary = nullptr;
    FakeSecond* second = nullptr;

    explicit FakeAds(EngineOptions options = TestContext::headlessOptions()) : context(std::move(options)) {
        auto primaryFake = std::make_unique<FakePrimary>(calls);
        auto secondFake = std::make_unique<FakeSecond>(calls);
        // Taken before the moves below, which leave the two unique pointers null.
        primary = primaryFake.get();
        second = secondFake.get();
        PrimaryAds::setService(*context.engine, std::move(primaryFake));
        Advertisement::setService(*context.engine, std::move(secondFake));
    }
    void load(const std::string& fixture) {
        context.engine->scenes().loadFileNow(TestContext::fixture("ads/" + fixture));
    }
    // Hands over the list and empties it, so each take covers just the calls since the one before.
    Calls take() { return std::exchange(calls, {}); }
    bool logged(const std::string& line) const { return context.engine->log().contains(line); }
    size_t count(const std::string& line) const { return context.engine->log().count(line); }
};

inline void setOnline(TestContext& context, bool online) {
    DeviceServices::of(*context.engine)
        .overrideReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable);
}

// A tap, then one frame more so whatever the click asked for has landed.
inline void tap(TestContext& context, Vector2 at) {
    context.tap(at);
    context.run(1);
}

// Where a player taps a widget: the middle of its rectangle on the screen.
inline Vector2 centreOf(const std::string& widget) {
    // The scene must be loaded first, and the widget needs a RectTransform, which is used without
    // a check.
    GameObject* object = GameObject::Find(widget);
    if (!object) {
        // ADD_FAILURE marks the test as failed but lets it go on; an ASSERT macro would not
        // compile in a function that returns a value.
        ADD_FAILURE() << "no widget named " << widget;
        return {};
    }
    Rect rect = object->GetComponent<RectTransform>()->screenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

}  // namespace AdsTest
