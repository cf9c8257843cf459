// A stage's goal, as the stage knows it: its checked solution (`solution`,
// an assets path, which the hint draws from, and `solutionCuts`, how many
// ropes it cuts) and the cuts made and stars collected in this play. It
// registers itself with the progress as the stage on screen; when the
// stage is won the stars collected are the stars won. A loss keeps
// nothing: the reloaded stage starts with none. Ropes report each cut
// here, stars each collection.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace Tarnel {

class StageGoal : public Behaviour {
public:
    int solutionCuts = 1;
    std::string solution;

    static constexpr int maxStars = 3;

    // The goal of the stage on screen, or null.
    static StageGoal* Current();

    void Awake() override;
    void OnDestroy() override;

    // Ropes cut in this stage so far.
    int cuts() const { return cuts_; }
    void NoteCut() { ++cuts_; }
    // A star touched; ignored once the stage is won.
    void NoteStar();
    int collected() const { return collected_; }
    // The stage is won: the stars collected are kept from now on.
    int Arrive();
    // Stars won in this play, 0 until it is won.
    int earned() const { return earned_; }
    bool arrived() const { return arrived_; }
    // The stage's number, from the scene's place in the build list.
    int stage() const;

private:
    int cuts_ = 0;
    int collected_ = 0;
    int earned_ = 0;
    bool arrived_ = false;
};

}  // namespace Tarnel
