// The checker against a local stand-in for the ping: the test decides when
// the reply comes and how long it took, and nothing leaves the machine.
#include <gtest/gtest.h>

#include <optional>

#include "ShellTestSupport.h"
#include "platform/services/Ping.h"
#include "shell/InternetConnectivity.h"

using namespace ShellTest;

namespace {
// What one call back delivered, with the ping kept so a test can check that it is the very one the
// checker started.
struct Verdict {
    bool usable;
    std::shared_ptr<Ping> ping;
};

// Holds a checker whose pings the test answers by hand through `pings`. The context is declared
// first, so its engine exists before the constructor body creates objects and outlives the
// recorded vectors. The callbacks capture `this`, so a lab has to stay where it was built.
struct CheckLab {
    CheckLab() {
        // The slot is class-wide and may still hold an earlier test's checker. It is emptied
        // before the component is added, so this lab's checker can take it.
        InternetConnectivity::_instance = nullptr;
        checker = &GameObject::Create("Checker").AddComponent<InternetConnectivity>();
        checker->startPing = [this](const std::string& address) {
            addresses.push_back(address);
            pings.push_back(std::make_shared<Ping>(address, Ping::defaultPort, 0));
            return pings.back();
        };
    }
    ~CheckLab() { InternetConnectivity::_instance = nullptr; }

    void check() {
        checker->CheckInternetConnection([this](bool usable, const std::shared_ptr<Ping>& ping) {
            verdicts.push_back({usable, ping});
        });
    }
    // Runs until the check calls back (or a long while).
    void runUntilVerdict(size_t count = 1) {
        // The cap turns a check that never calls back into a failed size assertion instead of an
        // endless loop. Asking for more verdicts than will come runs all 2000 frames.
        for (int i = 0; i < 2000 && verdicts.size() < count; ++i) context.run(1);
    }

    ShellContext context;
    InternetConnectivity* checker;
    std::vector<std::string> addresses;
    std::vector<std::shared_ptr<Ping>> pings;
    std::vector<Verdict> verdicts;
};
}  // namespace

TEST(InternetConnectivity, AReplyWithinTheBudgetCountsUpTo119Milliseconds) {
    struct Case {
        int replyMilliseconds;
        int replyAfterFrames;
        bool usable;
    };
    // 119 and 120 sit on either side of the limit. 119 ms reported after 30 frames still passes,
    // so the reported time decides and not the frames waited, while 400 ms fails although it
    // arrives after only 10.
    const Case cases[] = {{0, 0, true}, {119, 0, true}, {120, 0, false}, {119, 30, true}, {400, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.replyMilliseconds) + " ms after " + std::to_string(c.replyAfterFrames) +
                     " frames");
        CheckLab lab;
        lab.check();
        // No frame has run yet, so the ping starts inside the request itself.
        ASSERT_EQ(lab.pings.size(), 1u);
        lab.context.run(c.replyAfterFrames);
        lab.pings[0]->reportReply(c.replyMilliseconds);
        lab.runUntilVerdict();
        ASSERT_EQ(lab.verdicts.size(), 1u);
        EXPECT_EQ(lab.verdicts[0].usable, c.usable);
        EXPECT_EQ(lab.verdicts[0].ping, lab.pings[0]);
        EXPECT_TRUE(lab.context.engine->log().contains("Ping is : " + std::to_string(c.replyMilliseconds)));
        // Both are back at rest once the verdict is given, ready for another check.
        EXPECT_FALSE(lab.checker->busy);
        EXPECT_EQ(lab.checker->tempTime, 0.0f);
    }
}

TEST(InternetConnectivity, NoReplyOrALateOneIsFalseOnceTheBudgetIsSpent) {
    CheckLab lab;
    lab.checker->timeOut = 0.2f;
    lab.check();
    lab.runUntilVerdict();
    ASSERT_EQ(lab.verdicts.size(), 1u);
    EXPECT_FALSE(lab.verdicts[0].usable);
    // With no reply to report, the logged time is -1.
    EXPECT_TRUE(lab.context.engine->log().contains("Ping is : -1"));

    // The reply arrives after the verdict: nothing more happens.
    lab.pings[0]->reportReply(20);
    lab.context.run(30);
    EXPECT_EQ(lab.verdicts.size(), 1u);
}

TEST(InternetConnectivity, AReplyThatComesOnceTheBudgetIsSpentIsFalse) {
    CheckLab lab;
    lab.checker->timeOut = 0.2f;
    lab.check();
    // Steps to the gap between the budget running out and the verdict. The reply is put exactly
    // there, and its 10 ms would be quick enough at an earlier moment, so only the spent budget
    // can make it false.
    for (int i = 0; i < 200 && lab.checker->tempTime < lab.checker->timeOut; ++i) lab.context.run(1);
    ASSERT_TRUE(lab.verdicts.empty()) << "the routine still waits out its last pause";
    lab.pings[0]->reportReply(10);
    lab.runUntilVerdict();
    ASSERT_EQ(lab.verdicts.size(), 1u);
    EXPECT_FALSE(lab.verdicts[0].usable);
    EXPECT_TRUE(lab.context.engine->log().contains("Ping is : 10"));
}

TEST(InternetConnectivity, ARequestDuringACheckIsDroppedWithoutACallBack) {
    CheckLab lab;
    lab.check();
    lab.check();  // same frame
    EXPECT_EQ(lab.pings.size(), 1u);
    lab.pings[0]->reportReply(30);
    // Waiting for two verdicts runs the full 2000 frames when just one comes, which gives the
    // dropped request ample time to show itself.
    lab.runUntilVerdict(2);
    ASSERT_EQ(lab.verdicts.size(), 1u);
    EXPECT_TRUE(lab.verdicts[0].usable);

    // Idle again: the next request runs a new ping.
    lab.check();
    ASSERT_EQ(lab.pings.size(), 2u);
    lab.pings[1]->reportReply(30);
    lab.runUntilVerdict(2);
    EXPECT_EQ(lab.verdicts.size(), 2u);
}

TEST(InternetConnectivity, ASlowCheckLeavesTheNextOneItsWholeBudget) {
    CheckLab lab;
    lab.checker->timeOut = 0.5f;
    lab.check();
    lab.runUntilVerdict();
    ASSERT_EQ(lab.verdicts.size(), 1u);
    EXPECT_FALSE(lab.verdicts[0].usable);

    // The second reply comes late in its own budget; spent budget from the
    // first check would already have ended it.
    lab.check();
    // 0.3 s fits in the 0.5 s budget, but not on top of the 0.5 s the first check used up. The
    // true verdict therefore needs the elapsed time to start again from zero.
    lab.context.run(60);  // about 0.3 s of budget
    lab.pings[1]->reportReply(50);
    lab.runUntilVerdict(2);
    ASSERT_EQ(lab.verdicts.size(), 2u);
    EXPECT_TRUE(lab.verdicts[1].usable);
}

TEST(InternetConnectivity, PingsTheFixedPublicAddressAndTheFirstCheckerKeepsTheSlot) {
    CheckLab lab;
    lab.check();
    ASSERT_EQ(lab.addresses.size(), 1u);
    EXPECT_EQ(lab.addresses[0], "8.8.8.8");
    EXPECT_TRUE(isNumericAddress(lab.addresses[0]));

    EXPECT_EQ(InternetConnectivity::_instance.get(), lab.checker);
    // A second checker can exist, but the slot must go on pointing at the first.
    auto& later = GameObject::Create("Later").AddComponent<InternetConnectivity>();
    EXPECT_NE(&later, lab.checker);
    EXPECT_EQ(InternetConnectivity::_instance.get(), lab.checker);
}
