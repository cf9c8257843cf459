// Every play ends: a character stuck against a wall, perched on a prop that
// is not ground with no rope left, or running off the picture is lost after
// a short reaction, the way a hazard's loss goes (lose sound, reload).
#include <gtest/gtest.h>

#include "game/CharacterLooks.h"
#include "game/GameTestSupport.h"
#include "game/IdleHint.h"
#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "rope/Rope.h"

using namespace GameTest;
using Tarnel::CharacterLooks;
using Tarnel::OutcomeWatch;
using Tarnel::PlayerController;

namespace {

bool logged(TestContext& context, const std::string& line) { return context.engine->log().count(line) > 0; }

}  // namespace

TEST(OutcomeWatch, EveryWayOfGettingStuckEndsInALossAfterAReaction) {
    struct Case {
        const char* scene;
        bool cutTheRope;  // hangs on a rope first; the test cuts it
        const char* line;
        CharacterLooks::Look reaction;
    };
    const Case cases[] = {
        {"outcome/wall.json", false, "Character lost: stuck", CharacterLooks::Look::Stuck},
        {"outcome/perch.json", true, "Character lost: hanging from nothing", CharacterLooks::Look::Falling},
        {"outcome/ledge.json", false, "Character lost: off screen", CharacterLooks::Look::Falling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TestContext context;
        useFlowScenes(context, {c.scene}, "flow/loader_ads.json");
        openLoader(context);
        ASSERT_TRUE(runUntil(context, [&] { return activeIndex(context) == firstStageIndex; }));
        GameObject& character = *GameObject::FindWithTag("Player");
        // A restart button beside the stage, as the game manager's tree has.
        GameObject& restart = GameObject::Create("Restart");
        Tarnel::IdleHint& hint = restart.AddComponent<Tarnel::IdleHint>();
        hint.idleSeconds = 1.0f;

        if (c.cutTheRope) {
            context.runSeconds(4.0f);
            EXPECT_FALSE(logged(context, "Character lost")) << "a character on a rope waits for the player";
            EXPECT_TRUE(character.GetComponent<OutcomeWatch>()->heldByRope());
            Tarnel::Rope* rope = FindObjectOfType<Tarnel::Rope>();
            ASSERT_NE(rope, nullptr);
            rope->Cut(rope->ChainList()[rope->ChainList().size() / 2], {});
        }
        ASSERT_TRUE(runUntil(
            context, [&] { return logged(context, c.line); }, 6 * 60));
        EXPECT_EQ(plays(context, "lose"), 0u) << "the reaction comes first";
        // A way opening during the reaction does not undo the loss: the wall
        // goes, and the door beyond it must not take him.
        if (GameObject* wall = GameObject::Find("Wall")) Destroy(*wall);
        context.run(2);
        EXPECT_EQ(character.GetComponentInChildren<CharacterLooks>()->look(), c.reaction);
        EXPECT_TRUE(hint.isPulsing()) << "the restart button beats for a stuck stage too";

        ASSERT_TRUE(runUntil(
            context, [&] { return plays(context, "lose") > 0; }, 60));
        EXPECT_EQ(character.GetComponent<PlayerController>()->playerState, Tarnel::PlayerState::Dead);
        EXPECT_EQ(plays(context, "win"), 0u);
        EXPECT_TRUE(runUntil(context, [&] { return activations(context, firstStageIndex) == 2; }))
            << "the stage starts again";
        context.runSeconds(1.0f);
        EXPECT_EQ(plays(context, "lose"), 1u);
    }
}
