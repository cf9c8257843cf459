/*
 * Checks which outfit is worn for a stored choice, and that the character's body is dressed to
 * match. The choice and the unlocks both live in PlayerPrefs, so the tests write them there and
 * then ask the wardrobe loaded from the shipped data, or a character in a loaded stage.
 */
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/PlayerPrefs.h"
#include "wardrobe/OutfitWearer.h"
#include "wardrobe/Wardrobe.h"

using namespace AdsTest;

namespace {
// The cast gives null if the asset is of another type, which the first test asserts against.
std::shared_ptr<Wardrobe> shippedWardrobe(TestContext& context) {
    return std::dynamic_pointer_cast<Wardrobe>(context.engine->assets().loadData("data/Wardrobe.json"));
}
}  // namespace

TEST(Wardrobe, OnlyAFreeOrUnlockedOutfitCanBeWorn) {
    struct Case {
        int stored;
        const char* unlocked;
        int worn;
    };
    // The shipped list: 0 Classic and 1 Cap are free, 2 Crown is locked.
    const Case cases[] = {{0, "", 0}, {1, "", 1}, {2, "", 0}, {2, "Crown", 2}, {9, "", 0}, {-1, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.unlocked);
        TestContext context;
        auto wardrobe = shippedWardrobe(context);
        ASSERT_TRUE(wardrobe);
        PlayerPrefs::SetInt(Wardrobe::choiceKey, c.stored);
        // An unlock is stored under the outfit's own name.
        if (*c.unlocked) PlayerPrefs::SetInt(c.unlocked, 1);
        EXPECT_EQ(wardrobe->chosen(), c.worn);
    }
}

TEST(Wardrobe, ChoosingALockedOutfitStoresNothing) {
    TestContext context;
    auto wardrobe = shippedWardrobe(context);
    EXPECT_TRUE(wardrobe->choose(1));
    EXPECT_FALSE(wardrobe->choose(2));
    // Still 1 from the accepted choice, so the refused one did not overwrite it.
    EXPECT_EQ(PlayerPrefs::GetInt(Wardrobe::choiceKey), 1);
}

TEST(OutfitWearer, DressesTheCharacterInTheWornOutfitOnly) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        TestContext context;
        // Stored before the stage loads, so the wearer finds it from its first frame.
        PlayerPrefs::SetInt(Wardrobe::choiceKey, stored);
        context.engine->scenes().loadFileNow(TestContext::fixture("game/character_stage.json"));
        context.run(1);
        GameObject& character = *GameObject::FindWithTag("Player");
        EXPECT_EQ(character.GetComponent<OutfitWearer>()->worn(), stored);
        GameObject& body = character.GetComponent<OutfitWearer>()->mesh->gameObject();
        // The body has one renderer of its own, and Cap adds a second.
        EXPECT_EQ(body.GetComponents<SpriteRenderer>().size(), stored == 0 ? 1u : 2u) << "Classic adds nothing";
    }
}
