// A stage's goal, as the stage knows it: its checked solution (`solution`,
// an assets path, which the hint draws from, and `solutionCuts`, how many
// ropes it cuts) and the stars collected in this play. When the character
// arrives the stars collected are the stars won; the best is kept per
// stage in the store under "Stars<stage>". A loss keeps nothing: the
// reloaded stage starts with none. Ropes report each cut here, stars each
// collection.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Tarnel {

class StageGoal : public Behaviour {
public:
    int solutionCuts = 1;
    std::string solution;

    static constexpr int maxStars = 3;
    // The stars collected so far in the stage on screen: 0 when a stage
    // starts, then one more with each star.
    static Event<int> starsChanged;

    // The goal of the stage on screen, or null.
    static StageGoal* Current();

    void Start() override;
    void Update() override;

    // The best stars (0 to 3) won on a stage.
    static int Stars(int stage);
    // Keeps the better of the stored stars and these.
    static void RecordStars(int stage, int stars);

    // Ropes cut in this stage so far.
    int cuts() const { return cuts_; }
    void NoteCut() { ++cuts_; }
    // A star touched; ignored once the stage is decided.
    void NoteStar();
    int collected() const { return collected_; }
    // Stars won in this play, 0 until the character arrives.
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
