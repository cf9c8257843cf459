#include <gtest/gtest.h>

#include "CoreProbes.h"
#include "platform/core/Routine.h"

using Lines = std::vector<std::string>;

namespace {
// An endless coroutine that writes one line each time it is resumed. The label is taken by value
// so that it is kept in the coroutine's own state; a reference to the caller's temporary string
// would dangle after the first yield.
Routine everyFrame(std::string label) {
    for (;;) {
        note(label + ".routine");
        co_yield nullptr;
    }
}
}  // namespace

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, FrameOrderSeenByAProbeAcrossFramesPhysicsStepsAndDestruction) {
    // The fake module adds the physics, draw and end lines, which fix where the probe's callbacks
    // fall between the engine's own phases.
    context.engine->module<FakePhysics>();
    GameObject& object = GameObject::Create("Subject");
    Probe& probe = object.AddComponent<Probe>();
    // The routine runs up to its first yield inside this call, which is why the journal has a
    // routine line in frame 0, before Start.
    probe.StartCoroutine(everyFrame("probe"));
    context.run(2);
    // The destroy request comes from Update in frame 3. The routine and the drawing of that frame
    // still happen, then OnDisable and OnDestroy run before the end hook. After this run `probe`
    // refers to a destroyed component and must not be used.
    probe.destroySelfInUpdate = true;
    context.run(2);

    // 1/60 s frames against 0.02 s steps: no step in frame 1, one in 2, 3, 4.
    EXPECT_EQ(journal(), (Lines{
                             "0 probe.Awake",
                             "0 probe.OnEnable",
                             "0 probe.routine",
                             "1 probe.Start",
                             "1 probe.Update",
                             "1 probe.routine",
                             "1 draw",
                             "1 end",
                             "2 probe.FixedUpdate",
                             "2 physics step dt=0.020000",
                             "2 probe.Update",
                             "2 probe.routine",
                             "2 draw",
                             "2 end",
                             "3 probe.FixedUpdate",
                             "3 physics step dt=0.020000",
                             "3 probe.Update",
                             "3 probe.routine",
                             "3 draw",
                             "3 probe.OnDisable",
                             "3 probe.OnDestroy",
                             "3 end",
                             "4 physics step dt=0.020000",
                             "4 draw",
                             "4 end",
                         }));
    EXPECT_TRUE(errors().empty());
}

TEST_F(Lifecycle, PhysicsStepsKeepPaceWithFrameTime) {
    context.engine->module<FakePhysics>();
    context.run(60);
    // One second holds fifty 0.02 s steps, however the frames fall.
    EXPECT_EQ(linesWith("physics step").size(), 50u);
    journal().clear();
    // A single long frame has to catch up: 0.1 s at 0.02 s a step gives five steps within one
    // tick.
    context.engine->tick(0.1f);
    EXPECT_EQ(linesWith("physics step").size(), 5u);
}

TEST_F(Lifecycle, DeltaTimeIsTheStepInsideFixedUpdateAndTheFrameOtherwise) {
    // The same call, Time::deltaTime(), is sampled from both callbacks, so any difference comes
    // from the phase in which it is asked.
    struct Clock : Behaviour {
        std::vector<float> fixed, frame;
        void FixedUpdate() override { fixed.push_back(Time::deltaTime()); }
        void Update() override { frame.push_back(Time::deltaTime()); }
    };
    Clock& clock = GameObject::Create("Clock").AddComponent<Clock>();
    context.run(3);
    // Without this check the loop below would pass on an empty list. Three frames of 1/60 s make
    // 0.05 s, enough for two steps.
    ASSERT_FALSE(clock.fixed.empty());
    for (float dt : clock.fixed) EXPECT_FLOAT_EQ(dt, 0.02f);
    for (float dt : clock.frame) EXPECT_FLOAT_EQ(dt, Engine::headlessFrameTime);
    EXPECT_NEAR(Time::time(), 3 * Engine::headlessFrameTime, 1e-6);
}

TEST_F(Lifecycle, AwakeWaitsForActivationAndStartForEnabling) {
    GameObject& parent = GameObject::Create("Parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("Child");
    // The child stays active itself; only its parent is inactive, and that alone must hold back
    // Awake.
    child.transform().SetParent(&parent.transform());
    Probe& probe = child.AddComponent<Probe>();
    context.run(2);
    EXPECT_TRUE(journal().empty()) << "nothing runs under an inactive parent";

    // Disabling before activation separates the two conditions: Awake needs only an active object,
    // while OnEnable and Start also need an enabled component.
    probe.setEnabled(false);
    parent.SetActive(true);
    context.run(1);
    // The line carries frame 2 although frame 3 has run since, so Awake came from within SetActive
    // and not from the next frame.
    EXPECT_EQ(journal(), (Lines{"2 probe.Awake"})) << "awake once active, but not enabled yet";

    probe.setEnabled(true);
    context.run(1);
    // Switching off and on between frames runs both callbacks at once, but Start is not repeated
    // in frame 5.
    probe.setEnabled(false);
    probe.setEnabled(true);
    context.run(1);
    EXPECT_EQ(withoutFixedUpdates(), (Lines{"2 probe.Awake", "3 probe.OnEnable", "4 probe.Start", "4 probe.Update",
                                            "4 probe.OnDisable", "4 probe.OnEnable", "5 probe.Update"}));
}

TEST_F(Lifecycle, DeactivationRunsOnDisableAndStopsFrameCallbacksUntilReactivated) {
    GameObject& object = GameObject::Create("Subject");
    object.AddComponent<Probe>();
    context.run(1);
    journal().clear();
    // OnDisable runs inside this call, so its line still has frame 1. Frames 2 and 3 then pass
    // without a line from the probe.
    object.SetActive(false);
    context.run(2);
    object.SetActive(true);
    context.run(1);
    EXPECT_EQ(withoutFixedUpdates(), (Lines{"1 probe.OnDisable", "3 probe.OnEnable", "4 probe.Update"}))
        << "Awake and Start run once per life";
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartOnTheNextFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            // Limits the spawning to the first frame; otherwise each Update would create another
            // object and change the expected journal.
            if (Time::frameCount() != 1) return;
            auto& made = GameObject::Create("Made").AddComponent<Probe>();
            made.label = "made";
        }
    };
    GameObject::Create("Spawner").AddComponent<Spawner>();
    context.run(3);
    // Awake ran inside AddComponent, before the label was set.
    EXPECT_EQ(withoutFixedUpdates(),
              (Lines{"1 probe.Awake", "1 probe.OnEnable", "2 made.Start", "2 made.Update", "3 made.Update"}));
}

TEST_F(Lifecycle, DestroyingAnObjectTakesItsChildrenAndRunsOnDestroyOnceAtTheEndOfTheFrame) {
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child");
    GameObject& grandchild = GameObject::Create("Grandchild");
    child.transform().SetParent(&root.transform());
    grandchild.transform().SetParent(&child.transform());
    // The labels are set after Awake and OnEnable have been written under the default label;
    // clearing the journal below drops those lines.
    root.AddComponent<Probe>().label = "root";
    child.AddComponent<Probe>().label = "child";
    Probe& leaf = grandchild.AddComponent<Probe>();
    leaf.label = "leaf";
    context.run(1);
    journal().clear();

    // The references are taken while the objects are alive, because after the next frame only they
    // can tell that a target is gone. The plain C++ references to child, grandchild and leaf are
    // invalid from then on.
    Ref<GameObject> rootRef(root), childRef(child), grandchildRef(grandchild);
    Ref<Probe> leafRef(leaf);
    // Read now, as the object no longer exists when the ids are compared. It is the highest id of
    // the three, since the grandchild was created last.
    uint64_t oldId = grandchild.instanceId();
    Destroy(child);
    Destroy(grandchild);  // twice over: with its parent and on its own
    // By now the leaf is doomed three times: through its parent, through its own object and
    // directly. The journal must still show one OnDisable and one OnDestroy for it.
    Destroy(leaf);
    EXPECT_TRUE(childRef) << "destruction waits for the end of the frame";
    EXPECT_TRUE(child.isMarkedForDestruction());
    context.run(1);

    EXPECT_TRUE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_FALSE(leafRef);
    EXPECT_EQ(root.transform().childCount(), 0);
    // An emptied reference throws when it is dereferenced, so a late use gives an error that can
    // be caught and not a read of freed memory.
    EXPECT_THROW((void)childRef->name(), EmptyReference);
    EXPECT_EQ(linesWith("OnDestroy"), (Lines{"2 child.OnDestroy", "2 leaf.OnDestroy"}));
    EXPECT_EQ(linesWith("OnDisable"), (Lines{"2 child.OnDisable", "2 leaf.OnDisable"}));
    EXPECT_GT(GameObject::Create("Next").instanceId(), oldId) << "ids are never reused";
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject& object = GameObject::Create("Subject");
    Probe& probe = object.AddComponent<Probe>();
    Ref<Probe> probeRef(probe);
    // The effect is split in time: look-ups miss the component at once, but its callbacks go on
    // until the end of the frame and the reference empties only then.
    Destroy(probe);
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr) << "a doomed component is no longer found";
    context.run(2);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(object.components().size(), 1u);  // the transform
    // It still lives out the frame in which it was doomed.
    EXPECT_EQ(linesWith("probe.Update"), (Lines{"1 probe.Update"}));
    EXPECT_EQ(linesWith("OnDestroy"), (Lines{"1 probe.OnDestroy"}));
}

TEST_F(Lifecycle, OnDestroyRunsOnlyForComponentsThatWoke) {
    GameObject& asleep = GameObject::Create("Asleep");
    // Must come before AddComponent, which on an active object would run Awake at once and so earn
    // the probe its OnDestroy.
    asleep.SetActive(false);
    asleep.AddComponent<Probe>();
    Destroy(asleep);
    context.run(1);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Lifecycle, DereferencingAnEmptyReferenceNamesComponentObjectAndField) {
    GameObject& holder = GameObject::Create("Holder");
    holder.AddComponent<NeedsTarget>();
    context.run(1);
    EXPECT_EQ(errors(),
              (Lines{"NeedsTarget.Update on 'Holder': empty reference to GameObject (empty fields: target)"}));
}

// A failure in any callback ends that callback only: the other component
// sees exactly what it sees in a run without the failure.
TEST_F(Lifecycle, AFailureInOneCallbackStopsNeitherTheFrameNorOtherComponents) {
    // Runs the same short life for a failing and a healthy probe and returns only the healthy
    // one's lines. An empty `failIn` matches no callback name, so that run is the reference.
    auto runWith = [&](const std::string& failIn) {
        journal().clear();
        GameObject& bad = GameObject::Create("Bad");
        Probe& failing = bad.AddComponent<Probe>();
        failing.label = "bad";
        failing.failIn = failIn;
        GameObject& good = GameObject::Create("Good");
        good.AddComponent<Probe>().label = "good";
        // Frames of exactly one physics step give the same number of FixedUpdate lines in every
        // run. Frames of 1/60 s would fall differently against the steps each time, and the
        // comparison would break.
        runSteps(3);
        // The first OnEnable ran inside AddComponent, before `failIn` was set. Switching the
        // object off and on gives OnDisable and a second OnEnable the chance to fail.
        bad.SetActive(false);
        bad.SetActive(true);
        // Both objects go at the end of the extra frame below, so OnDestroy is covered and no
        // probe is carried into the next run.
        Destroy(bad);
        Destroy(good);
        runSteps(1);
        return linesWith("good.");
    };
    context.engine->log().clearCaptured();
    const Lines expected = runWith("");
    ASSERT_FALSE(expected.empty());

    // Awake fails before failIn is set, so it is left out here.
    for (std::string callback : {"OnEnable", "Start", "Update", "FixedUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        // Errors pile up in the capture across runs; cleared here, the front one must belong to
        // this callback.
        context.engine->log().clearCaptured();
        Lines seen = runWith(callback);
        // Frame numbers move on between runs; compare without them.
        auto strip = [](Lines lines) {
            // Cuts up to the first space, so "12 good.Update" becomes "good.Update".
            for (auto& line : lines) line = line.substr(line.find(' ') + 1);
            return lines;
        };
        EXPECT_EQ(strip(seen), strip(expected));
        ASSERT_FALSE(errors().empty());
        // Only the first error is compared, because a failing Update or FixedUpdate logs again in
        // each following frame.
        EXPECT_EQ(errors().front(), "Probe." + callback + " on 'Bad': probe failure in " + callback);
    }
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPlacement) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().setLocalPosition({2, 1, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& child = GameObject::Create("Child");
    child.transform().setLocalPosition({3, 4, 5});
    child.transform().setLocalEulerAngles({0, 0, 30});

    child.transform().SetParent(&parent.transform());
    Vector3 world = child.transform().position();
    EXPECT_NEAR(world.x, 3, 1e-5);
    EXPECT_NEAR(world.y, 4, 1e-5);
    EXPECT_NEAR(world.z, 5, 1e-5);
    EXPECT_NEAR(child.transform().rotation(), 30, 1e-4);
    // The world scale stays 1 because the local scale became 0.5 under a parent scaled by 2.
    EXPECT_NEAR(child.transform().lossyScale().x, 1, 1e-5);
    Vector3 local = child.transform().localPosition();
    EXPECT_NEAR(local.x, 1.5f, 1e-5);  // (3 - 2, 4 - 1) turned by -90 and halved
    EXPECT_NEAR(local.y, -0.5f, 1e-5);

    // The local offset (1.5, -0.5) doubled is (3, -1), and turned by 90 degrees it is (1, 3). With
    // the parent at the origin that is the world position, hence x = 1.
    parent.transform().setLocalPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().position().x, 1, 1e-5) << "the child follows its parent";

    // Without a parent, local and world values are the same, so the local scale returns from 0.5
    // to 1.
    child.transform().SetParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_NEAR(child.transform().position().x, 1, 1e-5);
    EXPECT_NEAR(child.transform().rotation(), 30, 1e-4);
    EXPECT_NEAR(child.transform().localScale().x, 1, 1e-5);

    // Passing false keeps the local numbers and lets the world placement change: (1, 3) is now
    // doubled and turned, which puts the child at (-6, 2) in the world.
    child.transform().SetParent(&parent.transform(), false);
    EXPECT_NEAR(child.transform().localPosition().x, 1, 1e-5) << "local values kept when asked";
}

TEST_F(Lifecycle, ReparentingFollowsTheNewParentsActivationAndRefusesCycles) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Probe>();
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetActive(false);
    context.run(1);
    journal().clear();

    // Moving under an inactive parent disables the probe inside this call, without waiting for a
    // frame.
    child.transform().SetParent(&hidden.transform());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(journal(), (Lines{"1 probe.OnDisable"}));
    // The child is already below `hidden`, so this would close a loop in the hierarchy. The call
    // throws and leaves `hidden` without a parent.
    EXPECT_THROW(hidden.transform().SetParent(&child.transform()), ConfigurationError);
    EXPECT_EQ(hidden.parent(), nullptr);
}

TEST_F(Lifecycle, LookUpsByTagTypeAndContract) {
    GameObject& first = GameObject::Create("First");
    first.setTag("Player");
    // The first object carries the tag too but is inactive, so both tag look-ups must pass over it
    // although it was created earlier.
    first.SetActive(false);
    GameObject& second = GameObject::Create("Second");
    second.setTag("Player");
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&second.transform());
    Probe& probe = child.AddComponent<Probe>();
    QuietProbe& quiet = second.AddComponent<QuietProbe>();

    EXPECT_EQ(GameObject::FindWithTag("Player"), &second) << "the first active object with the tag";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("Door"), nullptr);
    EXPECT_EQ(FindObjectOfType<IProbeTarget>(), &probe) << "a contract is found like a class";
    EXPECT_EQ(second.GetComponentInChildren<IProbeTarget>(), &probe);
    EXPECT_EQ(child.GetComponentInParent<QuietProbe>(), &quiet);
    // The search includes the object it starts from: the quiet probe on `second` and the probe on
    // its child make two.
    EXPECT_EQ(second.GetComponentsInChildren<Behaviour>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Behaviour>().size(), 2u);
    child.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr) << "inactive objects are not found";
    // Passing true includes inactive objects, so the probe that the scene-wide search just missed
    // is found again.
    EXPECT_EQ(second.GetComponentInChildren<Probe>(true), &probe);
}

TEST_F(Lifecycle, EvenAFailureThatIsNoStdExceptionIsCaughtAndLogged) {
    struct Odd : Behaviour {
        // An int does not derive from std::exception, so a handler for that type alone would let
        // it escape and end the frame.
        void Update() override { throw 42; }
    };
    GameObject::Create("Odd").AddComponent<Odd>();
    GameObject::Create("Fine").AddComponent<Probe>();
    context.run(1);
    EXPECT_EQ(errors(), (Lines{"Odd.Update on 'Odd': a failure that is not a std::exception"}));
    // The healthy probe's Update still ran in the same frame as the failure.
    EXPECT_EQ(linesWith("probe.Update").size(), 1u);
}
