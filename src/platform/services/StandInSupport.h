// Helpers shared by the desktop ad stand-ins (not part of the public API).
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/services/AdOverlay.h"

namespace standin {
// The close control of a full-screen ad: its top-right corner.
inline Rect fullScreenClose(const Rect& screen) { return {screen.xMax() - 100, screen.yMax() - 100, 80, 80}; }

inline const nlohmann::json* standInSettings(Engine& engine, const char* name) {
    const nlohmann::json& raw = std::as_const(engine.settings()).raw;
    auto services = raw.find("services");
    if (services == raw.end() || !services->is_object()) return nullptr;
    auto found = services->find(name);
    return found != services->end() && found->is_object() ? &*found : nullptr;
}

template <class T>
void readSetting(const nlohmann::json* from, const char* key, T& into) {
    if (!from) return;
    auto found = from->find(key);
    if (found == from->end()) return;
    try {
        into = found->get<T>();
    } catch (const nlohmann::json::exception&) {
        // A wrongly typed value keeps the default.
    }
}

// Runs one event handler call under a guard, so a failing handler costs
// only its own event.
inline void deliver(Engine& engine, const std::function<void()>& event) {
    try {
        event();
    } catch (const std::exception& error) {
        engine.log().write(Log::Level::Error, std::string("An ad event handler failed: ") + error.what());
    }
}

// Events raised by handlers meanwhile wait for the next frame.
inline void deliverAll(Engine& engine, std::vector<std::function<void()>>& pending) {
    std::vector<std::function<void()>> batch;
    batch.swap(pending);
    for (auto& event : batch) deliver(engine, event);
}

// One roll of the fill rate: whether an ad is there to show.
inline bool fills(std::mt19937& roll, float fillRate) {
    return std::uniform_real_distribution<float>(0, 1)(roll) < fillRate;
}

inline float countdownLeft(float endsAt, float now) { return std::max(0.0f, endsAt - now); }

// What real networks enforce on every full-screen show, whichever service
// makes it: one full-screen ad on screen at a time, and the publisher's
// frequency cap (services.adFrequencyCapSeconds) between interstitials,
// counted from the last one's close. Rewarded videos are asked for by the
// player and are not capped.
class FullScreenRules : public EngineModule {
public:
    static constexpr float defaultCapSeconds = 45.0f;
    explicit FullScreenRules(Engine& engine) : engine_(engine) {}
    static FullScreenRules& of(Engine& engine) { return engine.module<FullScreenRules>(); }

    float capSeconds() const {
        float cap = defaultCapSeconds;
        const nlohmann::json& raw = std::as_const(engine_.settings()).raw;
        auto services = raw.find("services");
        if (services != raw.end() && services->is_object()) {
            auto found = services->find("adFrequencyCapSeconds");
            if (found != services->end() && found->is_number()) cap = std::max(0.0f, found->get<float>());
        }
        return cap;
    }
    // Empty when the show may go ahead, else why it fails.
    std::string refusal(bool interstitial, bool anotherShown) const {
        if (anotherShown) return "another full-screen ad is on screen";
        if (!interstitial || lastInterstitialEnd_ < 0) return {};
        float wait = lastInterstitialEnd_ + capSeconds() - engine_.time();
        if (wait <= 0) return {};
        return "frequency cap: the next interstitial may show in " + std::to_string(static_cast<int>(wait + 0.999f)) +
               " s";
    }
    // A shown interstitial counts as ending now until its close moves it on.
    void interstitialShownOrClosed() { lastInterstitialEnd_ = engine_.time(); }

private:
    Engine& engine_;
    float lastInterstitialEnd_ = -1;
};
}  // namespace standin
