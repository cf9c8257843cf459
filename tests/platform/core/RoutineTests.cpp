/*
 * Checks how routines wait, nest, fail and stop, and how calls and messages reach components by
 * name. The routines ahead of the fixtures write to the shared journal through note(), and each
 * expected journal line starts with the frame it was written in. A body runs inside StartCoroutine
 * up to its first yield, and context.run(n) then drives n more frames. A frame lasts 1/60 s, so a
 * wait of 0.5 s takes 30 of them. Both fixtures clear the journal after building their objects, so
 * lines from the setup do not count.
 */
#include <gtest/gtest.h>

#include "CoreProbes.h"
#include "platform/core/Routine.h"

using Lines = std::vector<std::string>;

namespace {
Routine frameSecondsAndCondition() {
    note("begin");
    co_yield nullptr;
    note("after a frame");
    co_yield WaitForSeconds{0.5f};
    note("after half a second");
    co_yield WaitUntil{[] { return Time::frameCount() >= 40; }};
    note("condition holds");
}

// Both parameters are taken by value and so live in the coroutine itself, which outlasts the call
// that made it. Three yields started in frame 0 put the end line in frame 3.
Routine frames(int count, std::string label) {
    note(label + " start");
    for (int i = 0; i < count; ++i) co_yield nullptr;
    note(label + " end");
}

// The inner routine is started on the owner first, so its start line is written before the outer
// one yields. The owner is not touched after that yield.
Routine waitOnHandle(Behaviour* owner) {
    RoutineHandle inner = owner->StartCoroutine(frames(3, "inner"));
    co_yield inner;
    note("outer resumes");
}

// Yields the routine itself instead of a handle, with no StartCoroutine of its own; the timing is
// the same as in waitOnHandle.
Routine waitNested() {
    co_yield frames(3, "nested");
    note("outer resumes");
}

Routine counting() {
    co_yield 1;
    co_yield WaitForSeconds{0.05f};
    co_yield 2;
    co_yield std::string("three");
}

// Steps an inner routine by hand and passes every yield on.
Routine wrapper(Routine inner) {
    while (inner.moveNext()) co_yield inner.current();
    // Reached in the same step in which moveNext() returns false, one frame after the last value:
    // "three" comes in frame 5, this line in frame 6.
    note("wrapper done");
}

Routine forever(std::string label) {
    for (;;) {
        note(label);
        co_yield nullptr;
    }
}

Routine parentOfForever() {
    co_yield forever("nested");
    note("never");
}

// Has no base class: isDone() is all it offers to the wait. The test keeps a second shared pointer
// and sets done from outside.
struct FakeWork {
    bool done = false;
    bool isDone() const { return done; }
};

Routine waitForWork(std::shared_ptr<FakeWork> work) {
    co_yield work;
    note("work done");
}

// Yields once before it throws, so the exception comes up while a frame runs and not inside
// StartCoroutine.
Routine failAfterAFrame() {
    co_yield nullptr;
    throw std::runtime_error("routine broke");
}
}  // namespace

class Routines : public CoreTest {
protected:
    Routines() {
        owner = &GameObject::Create("Owner").AddComponent<QuietProbe>();
        journal().clear();
    }
    QuietProbe* owner = nullptr;
};

TEST_F(Routines, WaitForAFrameSecondsAndACondition) {
    owner->StartCoroutine(frameSecondsAndCondition());
    context.run(45);
    // The half second counts from the yield in frame 1.
    EXPECT_EQ(journal(), (Lines{"0 begin", "1 after a frame", "31 after half a second", "40 condition holds"}));
}

TEST_F(Routines, WaitingOnAnotherRoutineResumesTheFrameAfterItEnds) {
    owner->StartCoroutine(waitOnHandle(owner));
    context.run(6);
    EXPECT_EQ(journal(), (Lines{"0 inner start", "3 inner end", "4 outer resumes"}));
}

TEST_F(Routines, ANestedRoutineRunsToItsEndFirst) {
    owner->StartCoroutine(waitNested());
    context.run(6);
    EXPECT_EQ(journal(), (Lines{"0 nested start", "3 nested end", "4 outer resumes"}));
}

TEST_F(Routines, AWrapperPassesTheInnerRoutinesValuesAndWaitsOn) {
    RoutineHandle handle = owner->StartCoroutine(wrapper(counting()));
    EXPECT_EQ(handle->lastValueAs<int>(), 1) << "the body runs at once up to its first yield";
    context.run(1);
    EXPECT_EQ(handle->lastValueAs<int>(), 1) << "now waiting 0.05 s";
    // Frame 3 is at 0.05 s, still short of the 0.0667 s that the wait needs.
    context.run(2);
    EXPECT_EQ(handle->lastValueAs<int>(), 1);
    context.run(1);  // frame 4: time 0.0667 >= 0.0167 + 0.05
    EXPECT_EQ(handle->lastValueAs<int>(), 2);
    context.run(1);
    EXPECT_EQ(handle->lastValueAs<std::string>(), "three");
    // The last value is out, but the body has to be resumed once more to run off its end.
    EXPECT_FALSE(handle->isDone());
    context.run(1);
    EXPECT_TRUE(handle->isDone());
    EXPECT_EQ(journal(), (Lines{"6 wrapper done"}));
}

TEST_F(Routines, AWaitOnBackgroundWorkTakesAnythingThatReportsDone) {
    auto work = std::make_shared<FakeWork>();
    owner->StartCoroutine(waitForWork(work));
    context.run(3);
    EXPECT_TRUE(journal().empty());
    // Set between frames 3 and 4, so frame 4 is the first that can see it.
    work->done = true;
    context.run(2);
    EXPECT_EQ(journal(), (Lines{"4 work done"}));
}

TEST_F(Routines, RoutinesStopWhenTheirObjectIsDestroyedOrDeactivated) {
    RoutineHandle own = owner->StartCoroutine(forever("own"));
    owner->StartCoroutine(parentOfForever());
    context.run(1);
    Destroy(owner->gameObject());
    context.run(3);
    EXPECT_EQ(journal(), (Lines{"0 own", "0 nested", "1 own", "1 nested", "2 own", "2 nested"}))
        << "they run to the end of the frame of the Destroy, then stop";
    EXPECT_TRUE(own->isDone());

    journal().clear();
    // The first owner is gone, so a new object carries on. Four frames have run by now, which is
    // why the line written at once by the start says 4.
    QuietProbe& other = GameObject::Create("Other").AddComponent<QuietProbe>();
    other.StartCoroutine(forever("other"));
    context.run(1);
    other.gameObject().SetActive(false);
    // Active again before the next frame, so frames 6 and 7 stay silent only if the deactivation
    // really ended the routine.
    other.gameObject().SetActive(true);
    context.run(2);
    EXPECT_EQ(linesWith("other"), (Lines{"4 other", "5 other"})) << "deactivation stops them for good";
}

TEST_F(Routines, StoppingARoutineStopsTheRoutineNestedInIt) {
    RoutineHandle parent = owner->StartCoroutine(parentOfForever());
    context.run(1);
    owner->StopCoroutine(parent);
    // The stop came after frame 1; a nested routine that lived on would write in frames 2 and 3.
    context.run(2);
    EXPECT_EQ(journal(), (Lines{"0 nested", "1 nested"}));
}

TEST_F(Routines, AFailingRoutineIsLoggedAndOthersGoOn) {
    owner->StartCoroutine(failAfterAFrame());
    owner->StartCoroutine(forever("survivor"));
    context.run(3);
    EXPECT_EQ(errors(), (Lines{"QuietProbe.routine on 'Owner': routine broke"}));
    // One line from the start in frame 0 and one from each of frames 1 to 3; the throw in frame 1
    // costs the survivor nothing.
    EXPECT_EQ(linesWith("survivor").size(), 4u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    owner->gameObject().SetActive(false);
    RoutineHandle handle = owner->StartCoroutine(forever("hidden"));
    // The caller still gets a handle it can ask, and the body did not even run up to its first
    // yield.
    EXPECT_TRUE(handle->isDone());
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(errors().size(), 1u);
}

class Messages : public CoreTest {
protected:
    Messages() {
        holder = &GameObject::Create("Holder");
        probe = &holder->AddComponent<Probe>();
        // Sits between the two probes and has no Ping, so the SendMessage test shows both that it
        // is skipped and that the component order is kept.
        holder->AddComponent<Marker>();
        quiet = &holder->AddComponent<QuietProbe>();
        journal().clear();
    }
    GameObject* holder = nullptr;
    Probe* probe = nullptr;
    QuietProbe* quiet = nullptr;
};

TEST_F(Messages, InvokeCallsTheOperationByNameWhenItsTimeHasCome) {
    probe->Invoke("Ping", 0.5f);
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    EXPECT_FALSE(probe->IsInvoking("Hit"));
    // The call is due in frame 30; the five frames after it would show an unwanted second one.
    context.run(35);
    EXPECT_EQ(linesWith("Ping"), (Lines{"30 probe.Ping"}));
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(Messages, InvokeOfAnUnknownNameIsLoggedAtOnce) {
    probe->Invoke("Pnig", 0.1f);
    EXPECT_EQ(errors(), (Lines{"Trying to Invoke method: Probe.Pnig couldn't be called."}));
    // No frame has run: the name is looked up in the call itself, not when the delay is over.
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(Messages, CancelledAndOrphanedCallsNeverRun) {
    probe->Invoke("Ping", 0.1f);
    probe->Invoke("Hit", 0.1f);
    probe->CancelInvoke("Ping");
    quiet->Invoke("Ping", 0.1f);
    // Destroys this component only. The holder and its Probe stay, so Hit still has to run, which
    // it does after 6 of the 10 frames.
    Destroy(*quiet);
    context.run(10);
    EXPECT_EQ(linesWith("Ping"), Lines{});
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(Messages, SendMessageReachesEveryComponentWithTheOperation) {
    holder->SendMessage("Ping");
    EXPECT_EQ(journal(), (Lines{"0 probe.Ping", "0 quiet.Ping"})) << "in component order, Marker has none";
    probe->SendMessage("Hit");
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Messages, SendMessageWithoutAReceiverIsLogged) {
    holder->SendMessage("VideoWatches");
    EXPECT_EQ(errors(), (Lines{"SendMessage VideoWatches has no receiver on 'Holder'"}));
    EXPECT_TRUE(journal().empty());
}
