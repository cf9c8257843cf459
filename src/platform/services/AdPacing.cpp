/*
 * Decides from engine time and a count of wins whether an ad shows, waits or is refused. Wins and
 * losses move holdUntil_ on; a show passed to hold() waits until beginFrame() finds that time
 * reached, and runs without asking decide() again.
 */
#include "platform/services/AdPacing.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace {
// A missing or non-numeric setting keeps its default, and a negative one becomes 0.
template <class T>
void read(const nlohmann::json& services, const char* key, T& into) {
    auto found = services.find(key);
    if (found != services.end() && found->is_number()) into = std::max(T{}, found->get<T>());
}
}  // namespace

AdPacing::AdPacing(Engine& engine) : engine_(engine) {
    const nlohmann::json& raw = std::as_const(engine.settings()).raw;
    auto services = raw.find("services");
    if (services == raw.end() || !services->is_object()) return;
    read(*services, "adFrequencyCapSeconds", settings_.capSeconds);
    read(*services, "adStagesBeforeFullScreen", settings_.stagesBeforeFullScreen);
    read(*services, "adWinSeenSeconds", settings_.winSeenSeconds);
    read(*services, "adLossSeenSeconds", settings_.lossSeenSeconds);
}

void AdPacing::stageWon() {
    ++stagesWon_;
    // The later time wins, so a new result never shortens a hold already running.
    holdUntil_ = std::max(holdUntil_, engine_.time() + settings_.winSeenSeconds);
}

void AdPacing::stageLost() { holdUntil_ = std::max(holdUntil_, engine_.time() + settings_.lossSeenSeconds); }

AdPacing::Verdict AdPacing::decide(bool interstitial, bool anotherShown, std::string& why) const {
    if (anotherShown) {
        why = "another full-screen ad is on screen";
        return Verdict::Refuse;
    }
    if (!interstitial) return Verdict::Show;
    if (stagesWon_ < settings_.stagesBeforeFullScreen) {
        why = "no full-screen ad before the first stage is won";
        return Verdict::Refuse;
    }
    if (engine_.time() < holdUntil_) return Verdict::Hold;
    // Negative means no interstitial has been noted yet, so there is no gap to keep.
    if (lastInterstitialEnd_ < 0) return Verdict::Show;
    float wait = lastInterstitialEnd_ + settings_.capSeconds - engine_.time();
    if (wait <= 0) return Verdict::Show;
    // Rounds up to whole seconds: 12.3 is reported as 13.
    why = "frequency cap: the next interstitial may show in " + std::to_string(static_cast<int>(wait + 0.999f)) + " s";
    return Verdict::Refuse;
}

void AdPacing::hold(std::function<void()> show) { held_ = std::move(show); }

void AdPacing::interstitialShownOrClosed() { lastInterstitialEnd_ = engine_.time(); }

void AdPacing::beginFrame() {
    if (!held_ || engine_.time() < holdUntil_) return;
    // Emptied before the call, so a show that calls hold() again keeps its new entry.
    std::function<void()> show = std::exchange(held_, nullptr);
    show();
}
