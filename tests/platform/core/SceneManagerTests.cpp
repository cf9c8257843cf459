/*
 * Drives scene loads frame by frame in a headless engine and checks when the old scene goes, when
 * the new one wakes and what stays in between. Probes in the fixture scenes and the coroutines
 * here write to a shared journal whose lines start with the frame number, so comparing lines
 * checks order and timing together. A requested load takes effect inside a later run of the
 * engine, which is why the tests request first, run frames next and look last. Tests clear the
 * journal after setup when the lines from the first scene would get in the way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CoreProbes.h"
#include "platform/core/StateDump.h"

using Lines = std::vector<std::string>;

namespace {
EngineOptions probeAssets() {
    EngineOptions options = TestContext::headlessOptions();
    options.assetsDir = TestContext::fixture("core/probe_assets");
    return options;
}

// Requests scene 3, holds its activation back for the given number of frames and then yields the
// operation itself to sleep until the load is done. The operation is handed out through the
// pointer so that the test can look at it between frames; the pointer's target must therefore
// outlive the coroutine's first stretch.
Routine holdThenAllow(std::shared_ptr<AsyncOperation>* out, int heldFrames) {
    auto operation = Engine::current().scenes().LoadSceneAsync(3);
    operation->allowSceneActivation = false;
    *out = operation;
    note("requested " + std::to_string(operation->progress()));
    for (int i = 0; i < heldFrames; ++i) {
        co_yield nullptr;
        note("progress " + std::to_string(operation->progress()));
    }
    operation->allowSceneActivation = true;
    note("allowed");
    co_yield operation;
    note("done " + std::to_string(operation->progress()));
}

// The game manager's load routine, as the stage flow writes it.
Routine delayedLoad(int sceneID) {
    // The routine gives up one frame, then waits half a second of engine time, before it requests
    // the load.
    co_yield nullptr;
    co_yield WaitForSeconds{0.5f};
    auto operation = Engine::current().scenes().LoadSceneAsync(sceneID);
    operation->allowSceneActivation = false;
    for (;;) {
        // The test for done comes before the test for progress. Activation follows in the same
        // frame that allows it, so the next pass leaves here; with the order reversed, a finished
        // load at progress 1.0 would note LevelLoaded a second time.
        if (operation->isDone()) break;
        if (operation->progress() >= 0.9f) {
            note("LevelLoaded");
            operation->allowSceneActivation = true;
        }
        co_yield nullptr;
    }
    note("load routine ends");
}
}  // namespace

class SceneLoads : public CoreTest {
protected:
    // The options go to the base constructor so that the engine already has the probe assets, and
    // with them the build list, when a test body begins.
    SceneLoads() : CoreTest(probeAssets()) {}
    SceneManager& scenes() { return context.engine->scenes(); }
    std::string activeName() { return scenes().activeScene()->name(); }
};

TEST_F(SceneLoads, ASynchronousLoadTakesEffectAtStepSixOfTheFrame) {
    struct Requester : Behaviour {
        void Update() override {
            // Asked for in the middle of frame 2's updates, so the journal can show that the old
            // scene still finishes its Update before it is taken down.
            if (Time::frameCount() == 2) Engine::current().scenes().LoadScene(3);
        }
    };
    context.engine->module<FakePhysics>();
    scenes().loadFileNow("scenes/splash.json");
    EXPECT_EQ(scenes().activeScene()->buildIndex(), 0) << "a file of the build list has its index";
    GameObject::Create("Requester").AddComponent<Requester>();
    // Frame 1 gets the first Start calls out of the way; the journal then begins at frame 2, where
    // the request is made.
    context.run(1);
    journal().clear();
    context.run(2);

    // The swap falls between Update and draw of frame 2: the old probe is disabled and destroyed,
    // then the new one gets Awake and OnEnable. Its Start waits for frame 3, just ahead of its
    // first Update.
    EXPECT_EQ(journalWithout({"FixedUpdate", "physics"}),
              (Lines{"2 splash.Update", "2 splash.OnDisable", "2 splash.OnDestroy", "2 stage1.Awake",
                     "2 stage1.OnEnable", "2 draw", "2 end", "3 stage1.Start", "3 stage1.Update", "3 draw", "3 end"}));
    EXPECT_EQ(activeName(), "Stage 1");
    EXPECT_EQ(scenes().activeScene()->buildIndex(), 3);
    EXPECT_EQ(GameObject::Find("Requester"), nullptr);
    EXPECT_TRUE(context.engine->log().contains("Scene activated: 3 \"Stage 1\""));
}

TEST_F(SceneLoads, LoadsByNameAndBadRequestsLeaveTheSceneAsItWas) {
    scenes().loadFileNow("scenes/splash.json");
    scenes().LoadScene("Stage 2");
    context.run(1);
    EXPECT_EQ(activeName(), "Stage 2");
    EXPECT_EQ(scenes().activeScene()->buildIndex(), 4);
    journal().clear();

    // The first two requests fail because the build list has no such entry. Scene 5 is in the
    // list, but its file has a reference to an id that doesn't exist, so it fails while loading.
    // No OnDestroy line may appear, which shows that the old scene isn't torn down before the new
    // one is known to be good.
    scenes().LoadScene("Nope");
    scenes().LoadScene(99);
    scenes().LoadScene(5);
    context.run(1);
    EXPECT_EQ(activeName(), "Stage 2");
    EXPECT_TRUE(linesWith("OnDestroy").empty());
    const std::string broken = context.engine->assetPath("scenes/broken.json");
    EXPECT_EQ(errors(),
              (Lines{
                  "Scene 'Nope' couldn't be loaded because it is not in the build list",
                  "Scene with build index 99 couldn't be loaded because it is not in the build list",
                  "Scene load failed: " + broken +
                      ": object 'Holder': component Probe: field 'other': no object with id 'nobody' in this file",
              }));
}

TEST_F(SceneLoads, AKeptObjectSurvivesWithItsChildrenAndTheirState) {
    scenes().loadFileNow("scenes/loader.json");
    GameObject* manager = GameObject::FindWithTag("GameController");
    ASSERT_NE(manager, nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer can't tell. It is
    // checked before the manager pointer is used again after the load.
    Ref<GameObject> managerRef(manager);
    Probe* overlay = manager->transform().GetChild(0).gameObject().GetComponent<Probe>();
    // Values set at run time, not in the scene file: finding them after the load proves that the
    // same object lived on instead of being built anew.
    overlay->hits = 3;
    overlay->transform().setLocalPosition({1, 2, 0});
    Ref<GameObject> loaderProbe(GameObject::Find("Loader Probe"));
    context.run(1);

    scenes().LoadScene(3);
    context.run(1);
    ASSERT_TRUE(managerRef);
    EXPECT_EQ(activeName(), "Stage 1");
    EXPECT_FALSE(loaderProbe) << "the rest of the loader scene went";
    ASSERT_EQ(manager->transform().childCount(), 1);
    EXPECT_EQ(overlay->hits, 3);
    EXPECT_EQ(overlay->transform().position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(GameObject::FindWithTag("GameController"), manager);
    EXPECT_TRUE(linesWith("loader.OnDestroy").size() == 1);
    // The prefix matches both OnDisable and OnDestroy, so kept objects must not even be switched
    // off and on during the swap.
    EXPECT_TRUE(linesWith("overlay.OnD").empty() && linesWith("manager.OnD").empty());

    scenes().LoadScene(4);
    journal().clear();
    context.run(2);
    // Frames 1 and 2 have already run, so these are frames 3 and 4. The overlay updates in both,
    // with the second swap taking place in frame 3.
    EXPECT_EQ(linesWith("overlay.Update"), (Lines{"3 overlay.Update", "4 overlay.Update"}));
    auto dump = dumpState(*context.engine);
    ASSERT_EQ(dump["objects"].size(), 3u);
    EXPECT_EQ(dump["objects"][0]["path"], "Manager") << "kept objects come first";
    EXPECT_EQ(dump["objects"][1]["path"], "Manager/Overlay");
    EXPECT_EQ(dump["objects"][2]["path"], "Stage 2 Probe");
    EXPECT_EQ(dump["activeScene"]["name"], "Stage 2");
}

TEST_F(SceneLoads, OnlyARootCanBeKept) {
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&root.transform());
    // Refused with an error and without moving the child to the root, so the child goes with its
    // parent at the next load.
    scenes().keepAcrossScenes(child);
    EXPECT_EQ(errors(), (Lines{"Only root objects can be kept across scenes: 'Root/Child'"}));
    scenes().LoadScene(1);
    context.run(1);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

TEST_F(SceneLoads, AnAsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    scenes().backgroundParseFrames = 1;  // taken at step 6 of the next frame
    scenes().loadFileNow("scenes/loader.json");
    Probe* manager = GameObject::FindWithTag("GameController")->GetComponent<Probe>();
    journal().clear();
    std::shared_ptr<AsyncOperation> operation;
    // With a parse time of one frame, the request at frame 0 is taken at step 6 of frame 1, after
    // coroutines have run. Frame 1 therefore still reads 0, and frame 2 is the first to read 0.9.
    manager->StartCoroutine(holdThenAllow(&operation, 3));
    context.run(2);
    EXPECT_EQ(activeName(), "Loader") << "held back";
    EXPECT_FALSE(operation->isDone());
    // Frame 3 allows the activation and swaps scenes in its step 6; the coroutine wakes from the
    // yielded operation in frame 4.
    context.run(3);

    EXPECT_EQ(
        journalWithout({"Update", "Start", "manager.", "overlay."}),
        (Lines{"0 requested 0.000000", "1 progress 0.000000", "2 progress 0.900000", "3 progress 0.900000", "3 allowed",
               "3 loader.OnDisable", "3 loader.OnDestroy", "3 stage1.Awake", "3 stage1.OnEnable", "4 done 1.000000"}));
    EXPECT_EQ(activeName(), "Stage 1");
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->error().empty());
}

// Headless, the parse is taken on a set frame after the request, however
// soon the background finishes: runs repeat frame for frame.
TEST_F(SceneLoads, AHeadlessParseIsTakenOnItsSetFrameAfterTheRequest) {
    scenes().loadFileNow("scenes/loader.json");
    scenes().backgroundParseFrames = 4;
    std::shared_ptr<AsyncOperation> operation = scenes().LoadSceneAsync(3);
    operation->allowSceneActivation = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the small file is parsed by now
    std::vector<float> progress;
    for (int frame = 1; frame <= 5; ++frame) {
        context.run(1);
        progress.push_back(operation->progress());
    }
    // Four frames after the request the parse is taken, so the fourth reading is the first 0.9,
    // and it stays there while activation is held.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.9f, 0.9f}));
    operation->allowSceneActivation = true;
    context.run(1);
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(activeName(), "Stage 1");
}

TEST_F(SceneLoads, TheStageFlowsLoadRoutineSeesTheLoadReadyExactlyOnce) {
    scenes().loadFileNow("scenes/loader.json");
    journal().clear();
    // Started on the object that survives scene loads, because the routine still has to run after
    // the loader scene has gone.
    GameObject::FindWithTag("GameController")->GetComponent<Probe>()->StartCoroutine(delayedLoad(4));
    context.runSeconds(1.0f);
    EXPECT_EQ(activeName(), "Stage 2");
    // Dropping these leaves the three lines that matter: the routine's two notes and the new
    // scene's Awake.
    Lines flow = journalWithout({"Update", "Start", "manager.", "overlay.", "OnD", "OnE", "loader."});
    ASSERT_EQ(flow.size(), 3u);
    auto frameOf = [](const std::string& line) { return std::stoi(line.substr(0, line.find(' '))); };
    EXPECT_EQ(flow[0].substr(flow[0].find(' ') + 1), "LevelLoaded");
    EXPECT_EQ(flow[1].substr(flow[1].find(' ') + 1), "stage2.Awake");
    EXPECT_EQ(frameOf(flow[1]), frameOf(flow[0])) << "activation at step 6 of the frame that allowed it";
    EXPECT_EQ(flow[2], std::to_string(frameOf(flow[0]) + 1) + " load routine ends");
}

TEST_F(SceneLoads, AnAsyncLoadOfABrokenFileEndsWithItsErrorAndChangesNothing) {
    scenes().loadFileNow("scenes/splash.json");
    auto operation = scenes().LoadSceneAsync(5);
    // One frame more than the parse takes, so the failure has been collected whatever the setting
    // is.
    context.run(scenes().backgroundParseFrames + 1);
    EXPECT_TRUE(operation->isDone());
    EXPECT_NE(operation->error().find("no object with id 'nobody'"), std::string::npos);
    EXPECT_EQ(activeName(), "Splash");
    EXPECT_EQ(errors().size(), 1u);

    // An index outside the build list needs no parse: the operation comes back already done, with
    // its error set, before another frame runs.
    auto missing = scenes().LoadSceneAsync(42);
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(SceneLoads, ABackgroundParseIsPolledUntilItIsReady) {
    scenes().waitForBackgroundParse = false;  // as in the window
    scenes().loadFileNow("scenes/splash.json");
    auto operation = scenes().LoadSceneAsync("Main Menu");
    // The number of frames now depends on the worker thread, so the loop is bounded instead of
    // fixed: up to 2,000 frames with a pause of at least 1 ms after each.
    for (int frame = 0; frame < 2000 && !operation->isDone(); ++frame) {
        context.run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(activeName(), "Main Menu");
}
