/*
 * Plays sound effects through SoundManager and PlayOnHit and reads the result from the audio
 * system's log of played clips, volumes and one-shot flags. A test first needs a TestContext, then
 * a manager from makeSoundManager, which fills the shared SoundManager::Instance slot that most
 * calls go through. PlayOnHit is checked with hand-made collisions, where the relative velocity is
 * exact, and then with boxes falling in the physics world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameTestSupport.h"
#include "game/PlayOnHit.h"
#include "game/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace GameTest;
using Tarnel::PlayOnHit;
using Tarnel::SoundManager;

namespace {

// Needs a live TestContext, because the clips are found through Engine::current(). The source has
// playOnAwake off so that it adds nothing of its own to the counts. The returned reference is to a
// component its GameObject holds.
SoundManager& makeSoundManager(const std::string& name = "Sound Manager") {
    GameObject& object = GameObject::Create(name);
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    auto& sounds = object.AddComponent<SoundManager>();
    sounds.sfxSource = source;
    auto clip = [](const char* file) {
        return AudioClip::Load(Engine::current().assetPath(std::string("sounds/") + file));
    };
    sounds.winSound = clip("win.wav");
    sounds.loseSound = clip("lose.wav");
    sounds.cutSound = clip("cut.wav");
    sounds.hitSound = clip("hit.wav");
    return sounds;
}

}  // namespace

// No frame runs between the calls, so all five sounds start at the same moment and none may
// replace another.
TEST(SoundManager, EachEffectIsAOneShotThatOverlapsTheOthers) {
    TestContext context;
    makeSoundManager();
    SoundManager::Instance->Cut();
    SoundManager::Instance->Cut();
    SoundManager::Instance->Win();
    SoundManager::Instance->Lose();
    SoundManager::Instance->Hit();
    EXPECT_EQ(plays(context, "cut"), 2u) << "two blade contacts in one frame";
    EXPECT_EQ(plays(context, "win"), 1u);
    EXPECT_EQ(plays(context, "lose"), 1u);
    EXPECT_EQ(plays(context, "hit"), 1u);
    for (const PlayedSound& played : context.engine->module<AudioSystem>().played()) EXPECT_TRUE(played.oneShot);
}

// Six cuts at one moment play at 1, 1/2, 1/4, 1/8, 1/16 and 1/32, which add up to 1.96875. Halving
// keeps the sum below 2 however many copies join in.
TEST(SoundManager, CopiesOfOneClipStartedTogetherStepDownSoTheirSumCannotClip) {
    TestContext context;
    makeSoundManager();
    for (int i = 0; i < 6; ++i) SoundManager::Instance->Cut();
    SoundManager::Instance->Hit();  // another clip is not part of the crowd
    // The extra 0.05 s puts the clock clearly past crowdSeconds, so the seventh cut no longer
    // counts with the first six.
    context.runSeconds(SoundManager::crowdSeconds + 0.05f);
    SoundManager::Instance->Cut();

    std::vector<float> cuts, hits;
    // The conditional yields a reference to one of the two vectors, so push_back changes the
    // vector itself. Whatever is not a cut goes to hits.
    for (const PlayedSound& played : context.engine->module<AudioSystem>().played())
        (played.clip == "cut" ? cuts : hits).push_back(played.volume);
    ASSERT_EQ(cuts.size(), 7u) << "every contact still plays";
    float sum = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(cuts[i], std::ldexp(1.0f, -i));
        sum += cuts[i];
    }
    EXPECT_LT(sum, 2.0f);
    EXPECT_EQ(hits, std::vector<float>{1.0f});
    EXPECT_FLOAT_EQ(cuts.back(), 1.0f) << "a cut after the crowd has passed is full again";
}

// If the slot still led to First, whose cut clip is loaded, the count at the end would be 1 and
// not 0.
TEST(SoundManager, LastCreatedTakesTheSlotAndEmptyClipsPlayNothing) {
    TestContext context;
    makeSoundManager("First");
    SoundManager& second = makeSoundManager("Second");
    EXPECT_EQ(SoundManager::Instance.get(), &second);
    second.cutSound = AudioClip();
    SoundManager::Instance->Cut();
    EXPECT_EQ(plays(context, "cut"), 0u);
}

TEST(SoundManager, MissingSourceIsAConfigurationErrorThatEndsOnlyThatCall) {
    TestContext context;
    SoundManager& sounds = makeSoundManager();
    Destroy(sounds.GetComponent<AudioSource>());
    // A frame runs after Destroy so that the source is gone before Win needs it.
    context.run(1);
    EXPECT_THROW(sounds.Win(), ConfigurationError);
}

TEST(PlayOnHit, PlaysOnlyAboveASquaredRelativeSpeedOfThirty) {
    struct Case {
        Vector2 relative;
        float squaredSpeed;
        bool plays;
    };
    // Both axes take part: the threshold is on the length, not on one component.
    const Case cases[] = {
        {{0, 0}, 0.0f, false},
        {{5, std::sqrt(5.0f)}, 30.0f, false},  // exactly the threshold: silent
        {{5, std::sqrt(5.01f)}, 30.01f, true},
        {{-6, -8}, 100.0f, true},
    };
    for (const Case& c : cases) {
        // Checks the table itself: (5, sqrt 5) gives 25 + 5 = 30 and (-6, -8) gives 36 + 64 = 100.
        ASSERT_FLOAT_EQ(c.relative.sqrMagnitude(), c.squaredSpeed);
        TestContext context;
        makeSoundManager();
        PlayOnHit& hit = GameObject::Create("Crate").AddComponent<PlayOnHit>();
        hit.OnCollisionEnter2D(Collision2D(nullptr, nullptr, c.relative, {}));
        EXPECT_EQ(plays(context, "hit"), c.plays ? 1u : 0u) << "squared speed " << c.squaredSpeed;
    }
}

// The floor's top lies at -0.5 and the soft box's lower edge at -0.45, so it falls only 0.05 and
// lands slowly. The boxes are 4 apart and never meet, and the floor has no PlayOnHit, so a landing
// is heard from one side only.
TEST(PlayOnHit, HardLandingInTheWorldIsHeard) {
    TestContext context;
    makeSoundManager();
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().setPosition({0, -1, 0});
    floor.AddComponent<BoxCollider2D>().setSize({10, 1});
    GameObject& soft = GameObject::Create("Soft");
    soft.transform().setPosition({-2, -0.2f, 0});
    soft.AddComponent<Rigidbody2D>();
    soft.AddComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
    soft.AddComponent<PlayOnHit>();
    GameObject& hard = GameObject::Create("Hard");
    hard.transform().setPosition({2, 4, 0});
    hard.AddComponent<Rigidbody2D>();
    hard.AddComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
    hard.AddComponent<PlayOnHit>();
    context.runSeconds(2);
    EXPECT_EQ(plays(context, "hit"), 1u) << "only the box dropped from 4.75 units hits hard enough";
}
