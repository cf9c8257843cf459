/*
 * Keeps the stage number in PlayerPrefs, reading 1 when none is stored.
 */
#include "game/LevelsDATA.h"

#include "platform/services/PlayerPrefs.h"

namespace Tarnel {

int LevelsDATA::LastLevel() const {
    int stored = PlayerPrefs::GetInt(key, 1);
    // With levelAmount 4, a stored 5 reads as 1 but stays 5 in the store.
    return stored > levelAmount ? 1 : stored;
}

void LevelsDATA::LastLevel(int value) { PlayerPrefs::SetInt(key, value); }

}  // namespace Tarnel
