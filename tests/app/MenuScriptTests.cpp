/*
 * Checks the menu's fixed links and the way its sound controls act on the global AudioListener, by
 * tapping buttons or calling the components directly. Muting and pausing are separate settings
 * there: the toggle changes the volume, while MenuScript pauses and resumes and sets the volume to
 * full each time.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/MenuScript.h"
#include "shell/ShellTestSupport.h"

using namespace ShellTest;

TEST(MenuScript, FixedLinksOpenTheStorePagesAndThePolicy) {
    ShellContext context;
    context.engine->settings().packageIdentifier = "a.b.c";
    // A stored 0 counts as not acknowledged, so the consent notice comes up and its policy button
    // can be tapped.
    PlayerPrefs::SetInt("privacy", 0);
    openMenu(context);
    LinkRecorder recorder(*context.engine);

    // The order matters: the policy button sits on the notice, which the next tap closes, and the
    // two store buttons are tapped with the exit panel open.
    tap(*context.engine, "Privacy Policy Button");  // on the consent notice
    tap(*context.engine, "Got It Button");
    tap(*context.engine, "Exit Button");
    tap(*context.engine, "Store Page Button");
    tap(*context.engine, "Developer Page Button");

    EXPECT_EQ(recorder.links, (std::vector<std::string>{"https://orvane.games/tarnel/privacy.html",
                                                        "https://play.google.com/store/apps/details?id=a.b.c",
                                                        "https://play.google.com/store/apps/developer?id=Orvane"}));
    EXPECT_FALSE(context.engine->quitRequested());
}

TEST(MenuScript, PauseAllThenResumeLeavesFullVolumeWhateverTheToggleSet) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    MenuScript& script = *FindObjectOfType<MenuScript>();
    FindObjectOfType<SOUNDBTN>()->SoundOff();
    // The toggle has to have muted first, or the full volume expected below would prove nothing.
    ASSERT_EQ(AudioListener::volume(), 0.0f);

    script.soundOFF();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // Resuming does not bring back the toggle's 0, so the sound returns at full volume.
    script.soundOn();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(AudioListener::volume(), 1.0f);

    // The pause follows the component's own enabled flag.
    script.setEnabled(false);
    // Called directly, so it runs although the component is disabled, and must then leave the
    // sound unpaused.
    script.soundOFF();
    EXPECT_FALSE(AudioListener::pause());
}

TEST(MenuScript, TheMenuSoundButtonsSwitchBothWaysAndPlayStartsTheLoader) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    EXPECT_TRUE(shown("Sound On Button"));

    // The button shows the present state, so tapping Sound On turns the sound off. The tap has to
    // mute as well as pause; soundOFF() alone would leave the volume at 1.
    tap(*context.engine, "Sound On Button");
    EXPECT_EQ(SOUNDBTN::val, 0);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(shown("Sound Off Button"));
    EXPECT_FALSE(shown("Sound On Button"));

    tap(*context.engine, "Sound Off Button");
    EXPECT_EQ(SOUNDBTN::val, 1);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(shown("Sound On Button"));

    tap(*context.engine, "Play Button");
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Loader");
}
