#include "platform/core/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace {
Vector2 pointOf(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(where + ": expected a point [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

Vector2 alongPolyline(const std::vector<Vector2>& points, float fraction) {
    if (points.size() == 1) return points.front();
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vector2::Distance(points[i - 1], points[i]);
    float wanted = total * std::clamp(fraction, 0.0f, 1.0f);
    for (size_t i = 1; i < points.size(); ++i) {
        float piece = Vector2::Distance(points[i - 1], points[i]);
        if (wanted <= piece && piece > 0) return Vector2::Lerp(points[i - 1], points[i], wanted / piece);
        wanted -= piece;
    }
    return points.back();
}
}  // namespace

ScriptedInput ScriptedInput::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

ScriptedInput ScriptedInput::parse(const std::string& text, const std::string& source) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(source + ": malformed JSON input script");
    ScriptedInput script;
    std::string coordinates = j.value("coordinates", "world");
    if (coordinates != "world" && coordinates != "screen")
        throw std::runtime_error(source + ": 'coordinates' must be \"world\" or \"screen\"");
    script.world_ = coordinates == "world";
    if (!j.contains("events") || !j["events"].is_array()) throw std::runtime_error(source + ": 'events': expected a list");
    for (size_t i = 0; i < j["events"].size(); ++i) {
        const auto& e = j["events"][i];
        std::string where = source + ": event " + std::to_string(i);
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) throw std::runtime_error(where + ": needs a time 't'");
        Event event;
        event.t = e["t"].get<float>();
        if (e.contains("down")) {
            event.kind = Event::Kind::Down;
            event.points = {pointOf(e["down"], where)};
        } else if (e.contains("move")) {
            event.kind = Event::Kind::Move;
            event.points = {pointOf(e["move"], where)};
        } else if (e.contains("up")) {
            event.kind = Event::Kind::Up;
            event.points = {pointOf(e["up"], where)};
        } else if (e.contains("swipe")) {
            event.kind = Event::Kind::Swipe;
            if (!e["swipe"].is_array() || e["swipe"].size() < 2) throw std::runtime_error(where + ": a swipe needs two points or more");
            for (const auto& p : e["swipe"]) event.points.push_back(pointOf(p, where));
            event.duration = e.value("duration", 0.1f);
            if (event.duration < 0) throw std::runtime_error(where + ": 'duration' must not be negative");
        } else {
            throw std::runtime_error(where + ": needs one of down, move, up, swipe");
        }
        script.events_.push_back(std::move(event));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

void ScriptedInput::attach(Engine& engine, bool startsAtRunStart) {
    if (startsAtRunStart) origin_ = 0.0;
    auto self = std::make_shared<ScriptedInput>(std::move(*this));
    engine.scenes().onSceneActivated.add(self.get(), [self, &engine](Scene& scene) {
        // The script's clock starts with the first stage; the frame after
        // activation is its first frame.
        if (!self->origin_ && scene.buildIndex() >= 3) self->origin_ = engine.preciseTime();
    });
    engine.onInput = [self, &engine] { self->apply(engine); };
}

Vector2 ScriptedInput::toScreen(Engine& engine, Vector2 point) const {
    if (world_ && engine.worldToScreen) point = engine.worldToScreen(Vector3{point.x, point.y, 0});
    // A point far off the screen stays a press off the screen, but one the
    // picking and the physics queries behind it can still take.
    static constexpr float farthest = 1e5f;
    auto bounded = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -farthest, farthest); };
    return {bounded(point.x), bounded(point.y)};
}

void ScriptedInput::apply(Engine& engine) {
    if (!origin_) return;
    PointerState& pointer = engine.pointer();
    float now = static_cast<float>(engine.preciseTime() - *origin_);
    const float epsilon = 1e-4f;

    if (swipe_) {
        float elapsed = now - swipeStart_;
        if (elapsed + epsilon >= swipe_->duration) {
            pointer.release(toScreen(engine, swipe_->points.back()));
            swipe_.reset();
        } else {
            pointer.move(toScreen(engine, alongPolyline(swipe_->points, elapsed / swipe_->duration)));
        }
    }
    while (next_ < events_.size() && events_[next_].t <= now + epsilon) {
        const Event& event = events_[next_++];
        Vector2 at = toScreen(engine, event.points.front());
        switch (event.kind) {
            case Event::Kind::Down:
                pointer.press(at);
                break;
            case Event::Kind::Move:
                pointer.move(at);
                break;
            case Event::Kind::Up:
                pointer.release(at);
                break;
            case Event::Kind::Swipe:
                pointer.press(at);
                swipe_ = event;
                swipeStart_ = now;
                if (event.duration <= 0) {
                    pointer.release(toScreen(engine, event.points.back()));
                    swipe_.reset();
                }
                break;
        }
    }
}
