// The shipped wardrobe scene, whose locked outfits are unlocked by a
// rewarded ad: a test of the whole game.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/PlayerPrefs.h"
#include "wardrobe/Wardrobe.h"

using namespace AdsTest;

TEST(Wardrobe, TappingAFreeOutfitWearsItAndMovesTheMark) {
    TestContext context;
    setOnline(context, false);
    context.engine->scenes().loadFileNow(context.engine->assetPath("scenes/wardrobe.json"));
    context.run(1);
    auto marked = [](const char* item) {
        for (auto& child : GameObject::Find(item)->children())
            if (child->name() == "Worn Mark") return child->activeSelf();
        return false;
    };
    EXPECT_TRUE(marked("Classic"));
    EXPECT_FALSE(marked("Cap"));
    tap(context, {526, 954});  // the cap's card, top right
    EXPECT_EQ(PlayerPrefs::GetInt(Wardrobe::choiceKey), 1);
    EXPECT_TRUE(marked("Cap"));
    EXPECT_FALSE(marked("Classic"));
    tap(context, {194, 659});  // the crown, still locked: offline, so the no-internet popup
    EXPECT_EQ(PlayerPrefs::GetInt(Wardrobe::choiceKey), 1);
    EXPECT_TRUE(GameObject::Find("No Internet")->activeSelf());
}
