/*
 * Plays effects through AudioSource and reads back what AudioSystem kept: played(), the record of
 * asks, and the voices still in the mix. The two counts differ, since an ask that joins another or
 * is dropped by a pause is still recorded but adds no voice. Asks for one clip in one frame join,
 * so tests run a frame wherever they need separate voices. A TestContext comes first in each
 * engine test, because sound() works through the current engine. The probe test at the end needs
 * no engine and judges a machine from files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundOutputProbe.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ServicesTestSupport.h"

namespace {

// Needs a live TestContext, as both the asset path and the engine come from Engine::current().
AudioClip sound(const std::string& name) {
    return AudioClip::Load(Engine::current().assetPath("sounds/" + name + ".wav"));
}

// Each call creates a further object with the same name, so two calls give two independent
// sources. Keep the returned reference rather than looking the object up by name.
AudioSource& effectsSource(float volume = 1) {
    auto& source = GameObject::Create("Sound Manager").AddComponent<AudioSource>();
    source.volume = volume;
    return source;
}

}  // namespace

TEST(Audio, GameEffectsAreShortDecodableFiles) {
    TestContext context;
    for (const char* name : {"win", "lose", "cut", "hit", "click"}) {
        float length = sound(name).length();
        EXPECT_GT(length, 0.02f) << name;
        EXPECT_LT(length, 1.5f) << name;
    }
    EXPECT_FALSE(context.engine->module<AudioSystem>().deviceOpen()) << "headless runs open no sound device";
}

TEST(Audio, OneShotsOverlapWhilePlayRestarts) {
    TestContext context;
    AudioSource& source = effectsSource();
    AudioSystem& audio = context.engine->module<AudioSystem>();
    source.PlayOneShot(sound("cut"));
    // Moves to the next frame; without it the second "cut" would join the first and the voice
    // count below would be 2 instead of 3.
    context.run(1);
    source.PlayOneShot(sound("cut"));
    source.PlayOneShot(sound("hit"), 0.5f);
    EXPECT_EQ(audio.playCount("cut"), 2u);
    EXPECT_EQ(audio.voiceCount(), 3u) << "one-shots of different frames each mix on their own voice";
    // The newest record is the "hit", at source volume 1 times the one-shot's scale of 0.5.
    EXPECT_FLOAT_EQ(audio.played().back().volume, 0.5f);

    source.clip = sound("win");
    source.Play();
    source.Play();
    EXPECT_EQ(audio.playCount("win"), 2u);
    // Three one-shots plus one voice for the source's own clip, although Play was called twice and
    // recorded twice.
    EXPECT_EQ(audio.voiceCount(), 4u) << "Play restarts the source's own clip instead of stacking it";
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 3u) << "Stop leaves the one-shots playing";
}

// What keeps stacked effects from distorting, without a device: the voices
// are kept and counted the same way.
TEST(Audio, StackedEffectsJoinCapAndLimitTheMix) {
    TestContext context;
    AudioSystem& audio = context.engine->module<AudioSystem>();
    AudioSource& source = effectsSource();
    AudioSource& other = effectsSource();
    // Three asks from one source and one from another, all in the same frame: joining goes by clip
    // and frame, not by source. The first ask gets the voice and the other three are marked
    // merged.
    for (int i = 0; i < 3; ++i) source.PlayOneShot(sound("cut"));
    other.PlayOneShot(sound("cut"));
    EXPECT_EQ(audio.playCount("cut"), 4u) << "every ask is recorded";
    EXPECT_EQ(audio.voiceCount("cut"), 1u) << "asks of one frame play once";
    EXPECT_EQ(
        std::count_if(audio.played().begin(), audio.played().end(), [](const PlayedSound& p) { return p.merged; }), 3);

    // Six more frames with one ask each would bring the clip to seven voices if nothing capped it.
    // The check relies on voicesPerClip being no more than seven and on "cut" outlasting these few
    // frames.
    for (int frame = 0; frame < 6; ++frame) {
        context.run(1);
        source.PlayOneShot(sound("cut"));
    }
    EXPECT_EQ(audio.voiceCount("cut"), static_cast<size_t>(AudioSystem::voicesPerClip)) << "newest voices of one clip";

    // Several loud voices together: turned down so their peaks add up to full scale.
    source.PlayOneShot(sound("win"));
    source.PlayOneShot(sound("lose"));
    source.PlayOneShot(sound("hit"));
    EXPECT_LT(audio.mixGain(), 1.0f);
    EXPECT_GT(audio.mixGain(), 0.0f);
    // Once they are over, the gain comes back.
    context.runSeconds(2);
    // Two seconds are enough for all voices to end, since the first test holds each effect under
    // 1.5 seconds. A longer effect would need a longer run here.
    EXPECT_EQ(audio.voiceCount(), 0u);
    EXPECT_FLOAT_EQ(audio.mixGain(), 1.0f);
}

TEST(Audio, MasterVolumeScalesEveryPlayAndZeroSilences) {
    TestContext context;
    AudioSystem& audio = context.engine->module<AudioSystem>();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1) << "a fresh run starts with sound on";
    AudioSource& source = effectsSource(0.8f);
    struct Case {
        float set;
        float expectedMaster;
        bool audible;
    };
    // The master volume is clamped to the range 0 to 1, so 3 reads back as 1 and -1 as 0. The
    // recorded volume is source times master: a master of 0.5 gives 0.8 * 0.5 = 0.4. A play at
    // master 0 is still recorded, but as not audible.
    for (Case c : {Case{0.5f, 0.5f, true}, Case{0, 0, false}, Case{3, 1, true}, Case{-1, 0, false}}) {
        context.run(1);  // plays of one frame would join
        AudioListener::setVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expectedMaster);
        source.PlayOneShot(sound("lose"));
        const PlayedSound& played = audio.played().back();
        EXPECT_FLOAT_EQ(played.volume, 0.8f * c.expectedMaster) << "master " << c.set;
        EXPECT_EQ(played.audible, c.audible) << "master " << c.set;
    }
}

TEST(Audio, PauseHoldsSoundsAndDropsOneShotsUntilResumed) {
    TestContext context;
    AudioSystem& audio = context.engine->module<AudioSystem>();
    AudioSource& source = effectsSource();
    // The pause comes before both plays, so neither is ever heard. What differs is what stays
    // behind: Play keeps a waiting voice, PlayOneShot keeps none.
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::pause());
    source.PlayOneShot(sound("win"));
    source.clip = sound("hit");
    source.loop = true;
    source.Play();
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_FALSE(audio.played()[0].audible);
    EXPECT_FALSE(audio.played()[1].audible);
    EXPECT_EQ(audio.voiceCount(), 1u) << "the looping clip waits for the resume; the one-shot is gone";
    context.runSeconds(2);
    EXPECT_EQ(audio.voiceCount(), 1u) << "paused voices do not run out";

    AudioListener::setPause(false);
    source.PlayOneShot(sound("win"));
    EXPECT_TRUE(audio.played().back().audible);
    // The held loop and the new one-shot. The "win" asked for during the pause does not come back,
    // though the count below still includes it.
    EXPECT_EQ(audio.voiceCount(), 2u);
    EXPECT_EQ(audio.playCount("win"), 2u);
}

TEST(Audio, SourcesFromSceneFileAndDisabledSources) {
    TestContext context;
    AudioSystem& audio = context.engine->module<AudioSystem>();
    // Loading alone must start the music: no frame is run before the record is read.
    context.engine->scenes().loadFileNow(TestContext::fixture("audio/sound_scene.json"));
    ASSERT_EQ(audio.played().size(), 1u) << "only the play-on-awake source starts";
    EXPECT_EQ(audio.played()[0].clip, "win");
    EXPECT_TRUE(audio.played()[0].loop);
    EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.5f);
    EXPECT_EQ(audio.played()[0].source, "Music");

    auto* effects = GameObject::Find("Effects")->GetComponent<AudioSource>();
    effects->setEnabled(false);
    effects->PlayOneShot(effects->clip);
    effects->Play();
    // Still only the music, so a refused play leaves no record at all, unlike a muted or paused
    // one.
    EXPECT_EQ(audio.played().size(), 1u);
    // Both PlayOneShot and Play were refused, yet the message is counted once.
    EXPECT_EQ(context.engine->log().count("is disabled and cannot play"), 1u);
    effects->setEnabled(true);
    effects->PlayOneShot(effects->clip);
    EXPECT_EQ(audio.playCount("click"), 1u);
}

TEST(Audio, MissingSoundFileRejectsTheScene) {
    TestContext context;
    try {
        context.engine->scenes().loadFileNow(TestContext::fixture("audio/missing_clip_scene.json"));
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // the loader throws.
        FAIL() << "the scene loaded";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("no_such_sound.wav"), std::string::npos) << error.what();
    }
}

// A machine without any sound device still runs the game, silently.
TEST(Audio, NoSoundDevicePlaysSilentlyAndKeepsTheRecord) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer getenv returned. After that, previous
    // is only tested for null.
    std::string restore = previous ? previous : "";
    // The variable belongs to the whole process, so it has to be put back for the tests that
    // follow. The inner block ends the engine's life before that happens.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        EngineOptions options;  // not headless: the driver named in the environment is used
        TestContext context(options);
        AudioSource& source = effectsSource();
        source.PlayOneShot(sound("lose"));
        source.PlayOneShot(sound("lose"));
        context.run(2);
        AudioSystem& audio = context.engine->module<AudioSystem>();
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_EQ(audio.playCount("lose"), 2u);
        EXPECT_FALSE(audio.played().back().audible);
        EXPECT_EQ(context.engine->log().count("playing silently"), 1u);
        EXPECT_GT(sound("lose").length(), 0) << "the length comes from the file, not the device";
    }
    // A variable that was unset is removed again rather than set to an empty string, which would
    // be a different state.
    if (previous) {
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST(SoundOutputProbe, OnlyAMachineWithNowhereToPlaySoundIsSkipped) {
    TemporaryDirectory folder;
    // Returns the full path, so the result can serve directly as a probe's card list. The stream
    // does not create folders; any subfolder in the name must exist already.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder.file(name)) << text;
        return folder.file(name);
    };
    const std::string noCards = write("no_cards", "--- no soundcards ---\n");
    const std::string oneCard = write("one_card", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n");
    // This runtime folder has a pulse subfolder but no "native" entry in it, so it also shows that
    // the folder alone does not count as a sound server.
    const std::string runtime = folder.path() + "/run";
    std::filesystem::create_directories(runtime + "/pulse");
    const std::string withPulse = folder.path() + "/run_pulse";
    std::filesystem::create_directories(withPulse + "/pulse");
    write("run_pulse/pulse/native", "");
    struct Case {
        const char* name;
        SoundOutputProbe probe;
        bool silent;
    };
    // The base probe finds no sound server: its runtime folder has no socket and its system socket
    // path does not exist. The card list alone then decides the result.
    auto probe = [&](std::string cards) {
        SoundOutputProbe p;
        p.cardList = std::move(cards);
        p.runtimeDir = runtime;
        p.systemPulseSocket = folder.path() + "/none";
        return p;
    };
    std::vector<Case> cases = {
        {"no card list at all (a container)", probe(folder.path() + "/missing"), true},
        {"a card list without cards", probe(noCards), true},
        {"a sound card", probe(oneCard), false},
        {"a user's sound server", probe(noCards), false},
        {"a server named by hand", probe(noCards), false},
        {"a driver chosen by hand", probe(noCards), false},
    };
    // The last three cases start from the list without cards and change one field each, so that
    // field alone must turn the answer. They are picked by index, so keep these lines in step with
    // the order of the table.
    cases[3].probe.runtimeDir = withPulse;
    cases[4].probe.pulseServer = "tcp:localhost";
    cases[5].probe.audioDriver = "disk";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // nothingToPlayOn returns text, and an empty text means there is somewhere to play.
        EXPECT_EQ(!c.probe.nothingToPlayOn().empty(), c.silent);
    }
}
