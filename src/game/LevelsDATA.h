// The level progress asset: how many stages the game has, and the stage to
// be played next, kept in the persistent store under "LastLevel".
// Data file: {"type": "LevelsDATA", "levelAmount": 4}
#pragma once

#include "game/ProgressKeys.h"
#include "platform/core/Assets.h"

namespace Tarnel {

class LevelsDATA : public ScriptableObject {
public:
    static constexpr const char* key = ProgressKeys::next;

    int levelAmount = 1;

    // The stage to play next, from 1; a stored value above `levelAmount`
    // reads as 1 (progress wraps after the last stage).
    int LastLevel() const;
    // Stores the value as it is; the read applies the bound.
    void LastLevel(int value);
    int NextLevel() const { return LastLevel(); }
};

}  // namespace Tarnel
