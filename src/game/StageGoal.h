// A stage's checked solution, as the stage knows it: how many ropes it cuts
// (`solutionCuts`, what three stars ask for) and its input script
// (`solution`, an assets path, which the hint draws from). When the
// character arrives it scores the cuts made: three stars for no more than
// the solution's, two for one more, one otherwise; the best is kept per
// stage in the store under "Stars<stage>". Ropes report each cut here.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace Tarnel {

class StageGoal : public Behaviour {
public:
    int solutionCuts = 1;
    std::string solution;

    static int StarsFor(int cuts, int par) { return cuts <= par ? 3 : cuts == par + 1 ? 2 : 1; }
    // The goal of the stage on screen, or null.
    static StageGoal* Current();

    void Update() override;

    // The best stars (0 to 3) won on a stage.
    static int Stars(int stage);
    // Keeps the better of the stored stars and these.
    static void RecordStars(int stage, int stars);
    static constexpr int maxStars = 3;

    // Ropes cut in this stage so far.
    int cuts() const { return cuts_; }
    void NoteCut() { ++cuts_; }
    // Stars won in this play, 0 until the character arrives.
    int earned() const { return earned_; }
    // The stage's number, from the scene's place in the build list.
    int stage() const;

private:
    int cuts_ = 0;
    int earned_ = 0;
};

}  // namespace Tarnel
