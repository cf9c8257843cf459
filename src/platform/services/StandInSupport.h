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
#include "platform/services/AdPacing.h"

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

// The rules every full-screen show keeps are AdPacing's.
}  // namespace standin
