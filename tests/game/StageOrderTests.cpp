/*
 * Checks how stages of the first numbering map to their current places, and how settleStore
 * rewrites saved progress to match. The store lives in PlayerPrefs under the names from
 * ProgressKeys; a case writes some keys, settles the store and compares all the keys it can look
 * up. Most expected stage numbers come from fromFirst itself, so the store test covers the moving
 * of keys while the mapping is checked on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "TestContext.h"
#include "game/ProgressKeys.h"
#include "game/StageOrder.h"
#include "platform/services/PlayerPrefs.h"

namespace Keys = Tarnel::ProgressKeys;
namespace Order = Tarnel::StageOrder;

namespace {

// Every progress key the store holds, by name.
std::map<std::string, int> storedProgress() {
    std::map<std::string, int> found;
    auto look = [&](const std::string& key) {
        // An absent key stays out of the map, so a key left behind with the value 0 differs from a
        // deleted one.
        if (PlayerPrefs::HasKey(key)) found[key] = PlayerPrefs::GetInt(key, 0);
    };
    look(Keys::next);
    look(Keys::furthest);
    look(Keys::order);
    // Looks beyond 40, the highest place a moved stage may get, so that a key written a little too
    // far shows up as an extra entry.
    for (int stage = 1; stage <= 45; ++stage) {
        look(Keys::stars(stage));
        look(Keys::hint(stage));
    }
    return found;
}

}  // namespace

TEST(StageOrder, EveryStageOfTheFirstNumberingHasOnePlaceOrWasLeftOut) {
    std::map<int, int> seen;
    for (int first = 1; first <= 33; ++first) {
        int moved = Order::fromFirst(first);
        // 0 stands for a stage that was left out; numbers outside 1 to 33 get the same answer.
        if (moved == 0) continue;
        EXPECT_GE(moved, 1);
        EXPECT_LE(moved, 40);
        // emplace refuses a place that is already taken, so two stages sent to one place fail here
        // with both named.
        EXPECT_TRUE(seen.emplace(moved, first).second)
            << "stages " << seen[moved] << " and " << first << " both went to " << moved;
    }
    EXPECT_EQ(Order::fromFirst(0), 0);
    EXPECT_EQ(Order::fromFirst(34), 0);
}

TEST(StageOrder, AStoreOfTheFirstNumberingKeepsItsStagesStarsAndHints) {
    int four = Order::fromFirst(5);  // stage 4 was left out, 5 took its place
    int highest = 0;                 // where the furthest-placed stage of the first numbering went
    // The maximum is taken over all 33, since the last stage of the first numbering need not be
    // the one placed furthest.
    for (int first = 1; first <= 33; ++first) highest = std::max(highest, Order::fromFirst(first));
    struct Case {
        const char* name;
        std::map<std::string, int> before;
        std::map<std::string, int> after;
    };
    // A store without Keys::order counts as one of the first numbering. Where only next = 4 is
    // stored, stages 1 to 3 were passed, so furthest becomes the place of 3 while next goes on to
    // the place of 5.
    const Case cases[] = {
        {"a new player's store is only marked", {}, {{Keys::order, Order::current}}},
        {"stars and hints move with their stages; the left-out stage's go",
         {{Keys::stars(5), 3}, {Keys::stars(4), 2}, {Keys::hint(5), 1}, {Keys::hint(12), 1}},
         {{Keys::stars(four), 3}, {Keys::hint(four), 1}, {Keys::order, Order::current}}},
        {"the next stage moves, and every stage reached so far stays open",
         {{Keys::next, 6}, {Keys::furthest, 6}},
         {{Keys::next, Order::fromFirst(6)}, {Keys::furthest, Order::fromFirst(6)}, {Keys::order, Order::current}}},
        {"a next stage that was left out becomes the one after it",
         {{Keys::next, 4}},
         {{Keys::next, four}, {Keys::furthest, Order::fromFirst(3)}, {Keys::order, Order::current}}},
        {"the whole first numbering won opens as far as its stages went",
         {{Keys::next, 1}, {Keys::furthest, 33}, {Keys::stars(29), 1}},
         {{Keys::next, 1},
          {Keys::furthest, highest},
          {Keys::stars(Order::fromFirst(29)), 1},
          {Keys::order, Order::current}}},
        {"a store already in the current numbering is left as it is",
         {{Keys::order, Order::current}, {Keys::next, 4}, {Keys::stars(4), 2}},
         {{Keys::order, Order::current}, {Keys::next, 4}, {Keys::stars(4), 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        for (const auto& [key, value] : c.before) PlayerPrefs::SetInt(key, value);
        Order::settleStore();
        EXPECT_EQ(storedProgress(), c.after);
        // The first call has written Keys::order. Without that mark this call would take the moved
        // stages for first-numbering ones and move them again.
        Order::settleStore();
        EXPECT_EQ(storedProgress(), c.after) << "a second launch moves nothing";
    }
}
