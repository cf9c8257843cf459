// When a full-screen ad may show: the rules the ad networks ask publishers
// to keep, held by our ad service so that the game asks for its ads at its
// usual moments (a stage started, won, lost, restarted) and the service
// paces them. Each rule is a setting under "services" in
// assets/settings/project.json, read once; zero turns the rule off:
//
//   adFrequencyCapSeconds       45 s   between one interstitial's close and the next show
//   adStagesBeforeFullScreen    1      stages won in this session before the first one
//   adWinSeenSeconds            1 s    a win stays in view this long before its ad
//   adLossSeenSeconds           1 s    the same for a loss
//
// Rewarded videos are exempt: the player asks for them. Never two at once.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Engine.h"

class AdPacing : public EngineModule {
public:
    struct Settings {
        float capSeconds = 45;
        int stagesBeforeFullScreen = 1;
        float winSeenSeconds = 1;
        float lossSeenSeconds = 1;
    };
    explicit AdPacing(Engine& engine);
    static AdPacing& of(Engine& engine) { return engine.module<AdPacing>(); }
    Settings& settings() { return settings_; }

    // What the game tells the service.
    void stageWon();
    void stageLost();

    enum class Verdict { Show, Hold, Refuse };
    // Whether a full-screen show may go ahead now; `why` says why not.
    Verdict decide(bool interstitial, bool anotherShown, std::string& why) const;
    // A held show runs once its hold is over; a newer one replaces it.
    void hold(std::function<void()> show);
    // A shown interstitial counts as ending now until its close moves it on.
    void interstitialShownOrClosed();
    void beginFrame() override;

private:
    Engine& engine_;
    Settings settings_;
    int stagesWon_ = 0;
    float holdUntil_ = -1;
    float lastInterstitialEnd_ = -1;
    std::function<void()> held_;
};
