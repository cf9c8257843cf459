/*
 * Checks the sound toggle in a small scene of its own: which of its two buttons shows, what the
 * listener's volume is and what the class-wide `val` holds. That value is 2 on a fresh launch, 0
 * after switching off and 1 after switching on, and it outlives the scene, so a newly loaded
 * toggle picks its button from it. Only the switch calls move the volume; setting up a toggle does
 * not.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/audio/AudioListener.h"

using namespace ShellTest;

namespace {
// The frame after the load lets the toggle start and pick its button. The reference is good only
// until the next scene load replaces the toggle.
SOUNDBTN& loadToggle(ShellContext& context) {
    context.engine->scenes().loadFileNow(TestContext::fixture("shell/sound_toggle.json"));
    context.run(1);
    SOUNDBTN* toggle = FindObjectOfType<SOUNDBTN>();
    EXPECT_NE(toggle, nullptr);
    return *toggle;
}
}  // namespace

TEST(SOUNDBTN, AFreshLaunchShowsTheOnButtonAtFullVolume) {
    ShellContext context;
    loadToggle(context);
    EXPECT_TRUE(shown("Sound On"));
    EXPECT_FALSE(shown("Sound Off"));
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(SOUNDBTN::val, 2);
}

TEST(SOUNDBTN, TheChoiceHoldsAcrossSceneLoadsAndStartLeavesTheVolumeAlone) {
    struct Case {
        bool switchOff;
        int val;
        float volume;
        const char* visible;
        const char* hidden;
    };
    const Case cases[] = {{true, 0, 0.0f, "Sound Off", "Sound On"}, {false, 1, 1.0f, "Sound On", "Sound Off"}};
    for (const Case& c : cases) {
        ShellContext context;
        SOUNDBTN& toggle = loadToggle(context);
        if (c.switchOff) {
            toggle.SoundOff();
        } else {
            // Goes off and then on again, so that `val` ends at 1, a made choice, rather than the
            // 2 of a fresh launch.
            toggle.SoundOff();
            toggle.SoundOn();
        }
        EXPECT_TRUE(shown(c.visible)) << c.visible;
        EXPECT_FALSE(shown(c.hidden)) << c.visible;

        // Something else moves the volume between scenes (an ad, say); the
        // new toggle only picks the button.
        AudioListener::setVolume(0.5f);
        // Half volume matches neither choice, so finding it unchanged proves that the new toggle
        // did not set it.
        loadToggle(context);
        EXPECT_EQ(SOUNDBTN::val, c.val);
        EXPECT_TRUE(shown(c.visible)) << c.visible << " after a scene load";
        EXPECT_FALSE(shown(c.hidden)) << c.visible << " after a scene load";
        EXPECT_EQ(AudioListener::volume(), 0.5f);

        // Puts the volume back in line with the choice before asking whether the sound is on.
        AudioListener::setVolume(c.volume);
        EXPECT_EQ(SOUNDBTN::soundIsOn(), !c.switchOff);
    }
}

TEST(SOUNDBTN, SwitchingOffMutesAndTheNewSceneStaysMuted) {
    ShellContext context;
    loadToggle(context).SoundOff();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    loadToggle(context);
    EXPECT_TRUE(shown("Sound Off"));
    // The new toggle leaves the volume alone, so the mute from the previous scene simply carries
    // over.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // Looks the toggle up again, because the one that was switched off belonged to the replaced
    // scene.
    FindObjectOfType<SOUNDBTN>()->SoundOn();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(SOUNDBTN::val, 1);
}

TEST(SOUNDBTN, AMissingButtonIsReportedWhenTheToggleIsSetUp) {
    ShellContext context;
    context.engine->scenes().loadFileNow(TestContext::fixture("shell/sound_toggle_unwired.json"));
    // Checked before any frame has run, so the message must come from the load itself and not from
    // Start.
    EXPECT_TRUE(context.engine->log().contains("Sound Button Refernce missing Pass them.."));
    context.run(2);  // Start stops at the empty reference; the frame goes on
    EXPECT_EQ(SOUNDBTN::val, 2);
}
