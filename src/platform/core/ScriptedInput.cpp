/*
 * Reads a pointer script, checks it and plays it into the engine's pointer state frame by frame.
 * Both load and parse end in read, which leaves the events sorted by time. attach then moves the
 * script into shared storage and hooks it to scene activation and the input step. From there apply
 * does the work: it idles until origin_ is set, then advances a running swipe and fires the events
 * that have come due. next_ only moves forward, so a script plays once.
 */
#include "platform/core/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectConstants.h"

namespace {
// Finds the point at a share of the line's length, not of its point count. For (0,0), (3,0), (3,1)
// and 0.875 the total is 4 and 3.5 is wanted; the first piece uses up 3, and 0.5 of the second
// gives (3, 0.5). The list must not be empty.
Vector2 alongPolyline(const std::vector<Vector2>& points, float fraction) {
    if (points.size() == 1) return points.front();
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vector2::Distance(points[i - 1], points[i]);
    float wanted = total * std::clamp(fraction, 0.0f, 1.0f);
    for (size_t i = 1; i < points.size(); ++i) {
        float piece = Vector2::Distance(points[i - 1], points[i]);
        // Repeated points make a piece of length 0, which must not be divided by.
        if (wanted <= piece && piece > 0) return Vector2::Lerp(points[i - 1], points[i], wanted / piece);
        wanted -= piece;
    }
    // Reached when every piece has length 0 or rounding leaves a small remainder.
    return points.back();
}
}  // namespace

ScriptedInput ScriptedInput::load(const std::string& path) { return read(readDataFile(path), path); }

ScriptedInput ScriptedInput::parse(const std::string& text, const std::string& source) {
    return read(parseDataText(text, source), source);
}

ScriptedInput ScriptedInput::read(const Json& j, const std::string& source) {
    ScriptedInput script;
    // Items are only collected here and read in a second pass, so that a fault inside one can be
    // reported with its index.
    std::vector<const Json*> events;
    try {
        RecordReader record(j);
        std::string coordinates = record.get<std::string>("coordinates", "world");
        if (coordinates != "world" && coordinates != "screen")
            throw FieldError("'coordinates': must be \"world\" or \"screen\"");
        script.world_ = coordinates == "world";
        const Json* list = record.take("events");
        if (!list) throw FieldError("needs 'events'");
        try {
            for (size_t i = 0; i < listSize(*list); ++i) events.push_back(&listItem(*list, i));
        } catch (const FieldError& error) {
            throw FieldError(std::string("'events': ") + error.what());
        }
        record.finish();
    } catch (const FieldError& error) {
        throw DataError({source}, error.what());
    }
    for (size_t i = 0; i < events.size(); ++i) {
        try {
            script.events_.push_back(readEvent(*events[i]));
        } catch (const FieldError& error) {
            throw DataError({source, "event " + std::to_string(i), ""}, error.what());
        }
    }
    // Sorting comes after reading, so indexes in messages match the script's own order. It is
    // stable, so a down and an up with the same t play as written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

ScriptedInput::Event ScriptedInput::readEvent(const Json& j) {
    RecordReader record(j);
    Event event;
    record.require("t", event.t);
    Vector2 point;
    int kinds = 0;
    if (record.field("down", point)) {
        event.kind = Event::Kind::Down;
        event.points = {point};
        ++kinds;
    }
    if (record.field("move", point)) {
        event.kind = Event::Kind::Move;
        event.points = {point};
        ++kinds;
    }
    if (record.field("up", point)) {
        event.kind = Event::Kind::Up;
        event.points = {point};
        ++kinds;
    }
    if (record.field("swipe", event.points)) {
        event.kind = Event::Kind::Swipe;
        if (event.points.size() < 2) throw FieldError("a swipe needs two points or more");
        event.duration = record.get("duration", 0.1f);
        if (event.duration < 0) throw FieldError("'duration' must not be negative");
        ++kinds;
    }
    // Counting catches both an event with no kind and one with several, where the later kind would
    // have overwritten the earlier one's points.
    if (kinds != 1) throw FieldError("needs one of down, move, up, swipe");
    record.finish();
    return event;
}

// Moves this object's contents into a shared copy held by both listeners, so the caller's object
// must not be used for its events afterwards. origin_ has to be set before that move to travel
// along.
void ScriptedInput::attach(Engine& engine, bool startsAtRunStart) {
    if (startsAtRunStart) origin_ = 0.0;
    auto self = std::make_shared<ScriptedInput>(std::move(*this));
    engine.scenes().onSceneActivated.add(self.get(), [self, &engine](Scene& scene) {
        // The script's clock starts with the first stage; the frame after
        // activation is its first frame.
        if (!self->origin_ && scene.buildIndex() >= BuildIndex::firstStage) self->origin_ = engine.preciseTime();
    });
    engine.phase(FramePhase::Input).add(self.get(), [self, &engine] { self->apply(engine); });
}

Vector2 ScriptedInput::toScreen(Engine& engine, Vector2 point) const {
    const ScreenMapping* screen = world_ ? engine.provided<ScreenMapping>() : nullptr;
    if (screen) point = screen->worldToScreen(Vector3{point.x, point.y, 0});
    // A point far off the screen stays a press off the screen, but one the
    // picking and the physics queries behind it can still take.
    static constexpr float farthest = 1e5f;
    // NaN is handled first because clamp would pass it through; infinities end at the bound.
    auto bounded = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -farthest, farthest); };
    return {bounded(point.x), bounded(point.y)};
}

void ScriptedInput::apply(Engine& engine) {
    if (!origin_) return;
    PointerState& pointer = engine.pointer();
    // Subtracts in double and narrows afterwards, which keeps small steps exact late in a long
    // run.
    float now = static_cast<float>(engine.preciseTime() - *origin_);
    const float epsilon = 1e-4f;

    // A running swipe goes first, so its release precedes a press due in the same frame. With
    // duration 0.1 at 60 frames a second it presses, moves on five frames and releases on the
    // sixth; epsilon absorbs the rounding at 6/60.
    if (swipe_) {
        float elapsed = now - swipeStart_;
        if (elapsed + epsilon >= swipe_->duration) {
            pointer.release(toScreen(engine, swipe_->points.back()));
            swipe_.reset();
        } else {
            pointer.move(toScreen(engine, alongPolyline(swipe_->points, elapsed / swipe_->duration)));
        }
    }
    // Fires everything due, so a long frame catches up in order. An event at 0.5 already fires at
    // 0.49995.
    while (next_ < events_.size() && events_[next_].t <= now + epsilon) {
        const Event& event = events_[next_++];
        Vector2 at = toScreen(engine, event.points.front());
        switch (event.kind) {
            case Event::Kind::Down: pointer.press(at); break;
            case Event::Kind::Move: pointer.move(at); break;
            case Event::Kind::Up: pointer.release(at); break;
            case Event::Kind::Swipe:
                pointer.press(at);
                swipe_ = event;
                // Counts from the frame of the press, not from the event's t, so a late start does
                // not shorten the swipe.
                swipeStart_ = now;
                if (event.duration <= 0) {
                    pointer.release(toScreen(engine, event.points.back()));
                    swipe_.reset();
                }
                break;
        }
    }
}
