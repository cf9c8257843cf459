// The preset builder: one rope per preset, named in order, all built with
// the settings of the level's first builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RopeTestSupport.h"

using Tarnel::Rope;
using Tarnel::RopeManager;

namespace {

// Checks how many ropes the builders make, in which order, and which builder holds the shared
// Instance slot. The ropes are gathered by walking the loaded objects, with the callback returning
// false so that the walk goes on to the end. The tests then compare names, targets and link
// counts, and follow the slot through a second builder and a level change.
std::vector<Rope*> ropesInScene() {
    std::vector<Rope*> found;
    forEachLoadedObject([&](GameObject& object) {
        if (Rope* rope = object.GetComponent<Rope>()) found.push_back(rope);
        return false;
    });
    return found;
}

TEST(RopeManager, AnEmptyPresetListBuildsNoRope) {
    RopeLab lab;
    EXPECT_TRUE(ropesInScene().empty());
    EXPECT_EQ(RopeManager::Instance.get(), GameObject::Find("Ropes")->GetComponent<RopeManager>());
}

TEST(RopeManager, BuildsPresetsInOrderAndASecondBuilderUsesTheFirstOnesSettings) {
    RopeLab lab("rope/presets.json");
    std::vector<Rope*> ropes = ropesInScene();
    ASSERT_EQ(ropes.size(), 4u);
    // The fourth rope repeats "Rope 1" because the second builder starts its own numbering.
    const char* names[] = {"Rope 1", "Rope 2", "Rope 3", "Rope 1"};
    for (size_t i = 0; i < ropes.size(); ++i) EXPECT_EQ(ropes[i]->name(), names[i]);
    EXPECT_EQ(ropes[0]->targetA.get(), GameObject::Find("Pin A"));
    EXPECT_EQ(ropes[2]->targetB.get(), GameObject::Find("Weight"));

    // The second builder built its preset with spacing 0.25, not its own 1.0,
    // and then went away.
    Rope& fromSecond = *ropes[3];
    EXPECT_EQ(fromSecond.targetB.get(), GameObject::Find("Pin B"));
    // The list counts both targets as well as the links: 17 links plus 2.
    EXPECT_EQ(fromSecond.ChainList().size(), 16u + 1u + 2u);
    lab.context.run(1);
    EXPECT_EQ(GameObject::Find("Second Builder"), nullptr);
    EXPECT_EQ(RopeManager::Instance.get(), GameObject::Find("Ropes")->GetComponent<RopeManager>());
}

TEST(RopeManager, ABuilderOfTheNextLevelTakesTheSlot) {
    RopeLab lab;
    // The id is kept instead of a pointer, since the first builder does not outlive the level
    // load.
    uint64_t first = RopeManager::Instance->instanceId();
    lab.context.engine->scenes().loadFileNow(TestContext::fixture("rope/presets.json"));
    ASSERT_TRUE(RopeManager::Instance);
    EXPECT_NE(RopeManager::Instance->instanceId(), first);
    EXPECT_EQ(RopeManager::Instance->dencity, 0.25f);
}

}  // namespace
