// Replays an input script (--input): presses, moves, releases and swipes by
// time, in world or screen coordinates. Times count from the first
// activation of a stage scene (build index 3 or more), or from the start of
// the run when `startsAtRunStart` is set (a run started on --scene).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

class Engine;

class ScriptedInput {
public:
    struct Event {
        enum class Kind { Down, Move, Up, Swipe };
        Kind kind = Kind::Down;
        float t = 0;
        std::vector<Vector2> points;
        float duration = 0;
    };

    // Throws DataError naming the file, the event and its key on a bad script.
    static ScriptedInput load(const std::string& path);
    static ScriptedInput parse(const std::string& text, const std::string& source);

    // Installs the player on the engine's input step.
    void attach(Engine& engine, bool startsAtRunStart);
    bool worldCoordinates() const { return world_; }
    const std::vector<Event>& events() const { return events_; }

private:
    static ScriptedInput read(const Json& j, const std::string& source);
    static Event readEvent(const Json& j);
    void apply(Engine& engine);
    Vector2 toScreen(Engine& engine, Vector2 point) const;

    bool world_ = true;
    std::vector<Event> events_;
    size_t next_ = 0;
    std::optional<double> origin_;
    // The swipe being played, if any.
    std::optional<Event> swipe_;
    float swipeStart_ = 0;
};
