#include "game/StageOrder.h"

#include <algorithm>
#include <map>

#include "game/ProgressKeys.h"
#include "platform/services/PlayerPrefs.h"

namespace Tarnel::StageOrder {

// clang-format off
const std::array<int, 33> firstToCurrent = {
    1, 2, 3, 0, 4, 5, 6, 8, 10, 12,          // 1-10
    14, 0, 17, 0, 27, 19, 29, 13, 0, 0,      // 11-20
    11, 33, 0, 16, 0, 18, 0, 0, 30, 0,       // 21-30
    7, 9, 15,                                // 31-33
};
// clang-format on

int fromFirst(int stage) {
    if (stage < 1 || stage > static_cast<int>(firstToCurrent.size())) return 0;
    return firstToCurrent[static_cast<size_t>(stage - 1)];
}

namespace {

// The first kept stage at or after `stage` of the first numbering, so a
// next stage that was left out becomes the one that followed it.
int keptFrom(int stage) {
    for (int first = std::max(stage, 1); first <= static_cast<int>(firstToCurrent.size()); ++first)
        if (int moved = fromFirst(first)) return moved;
    return 1;
}

// Reads every per-stage key of the first numbering, removing it.
std::map<int, int> takeAll(std::string (*key)(int)) {
    std::map<int, int> values;
    for (int first = 1; first <= static_cast<int>(firstToCurrent.size()); ++first) {
        if (!PlayerPrefs::HasKey(key(first))) continue;
        values[first] = PlayerPrefs::GetInt(key(first), 0);
        PlayerPrefs::DeleteKey(key(first));
    }
    return values;
}

void putBack(const std::map<int, int>& values, std::string (*key)(int)) {
    for (auto [first, value] : values)
        if (int moved = fromFirst(first)) PlayerPrefs::SetInt(key(moved), value);
}

}  // namespace

void settleStore() {
    if (PlayerPrefs::GetInt(ProgressKeys::order, 1) >= current) return;
    // Both are read before anything moves: stage 5 may become 4 while 4 leaves.
    std::map<int, int> stars = takeAll(ProgressKeys::stars);
    std::map<int, int> hints = takeAll(ProgressKeys::hint);
    putBack(stars, ProgressKeys::stars);
    putBack(hints, ProgressKeys::hint);

    // Every stage that could be chosen stays open: the furthest becomes the
    // furthest place any of them went to.
    int reached = PlayerPrefs::GetInt(ProgressKeys::furthest, 1);
    if (PlayerPrefs::HasKey(ProgressKeys::next)) {
        int next = PlayerPrefs::GetInt(ProgressKeys::next, 1);
        reached = std::max(reached, next);
        PlayerPrefs::SetInt(ProgressKeys::next, keptFrom(next));
    }
    if (PlayerPrefs::HasKey(ProgressKeys::furthest) || PlayerPrefs::HasKey(ProgressKeys::next)) {
        int furthest = 1;
        for (int first = 1; first <= std::min(reached, static_cast<int>(firstToCurrent.size())); ++first)
            furthest = std::max(furthest, fromFirst(first));
        PlayerPrefs::SetInt(ProgressKeys::furthest, furthest);
    }
    PlayerPrefs::SetInt(ProgressKeys::order, current);
}

}  // namespace Tarnel::StageOrder
