/*
 * Checks which full-screen ads the pacing rules let through after a launch, a win or a loss, and
 * when a held show runs. The tests tell AdPacing what happened in the game, move the engine's
 * clock with runSeconds and then read a verdict or count the held calls. Each case gets its own
 * TestContext, so one case's wins and ads cannot change the next verdict.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/services/AdPacing.h"

// Each rule holds or refuses an interstitial at its moment, and a zero
// setting gives the immediate show back. Rewarded videos pass every rule
// but one: never over another full-screen ad.
TEST(AdPacing, EachRuleHoldsOrRefusesAndItsZeroShowsAtOnce) {
    using Verdict = AdPacing::Verdict;
    enum class Moment { Launch, Win, Loss, WinThenCap };
    struct Case {
        const char* what;
        AdPacing::Settings settings;
        Moment moment;
        bool interstitial;
        float after;  // seconds after the moment
        Verdict verdict;
    };
    // In order: the seconds between interstitials, the stages to win before the first one, the
    // wait after a win and the wait after a loss.
    const AdPacing::Settings shipped{60, 1, 1, 1};
    const Case cases[] = {
        {"nothing before the first won stage", shipped, Moment::Launch, true, 0, Verdict::Refuse},
        {"unless the rule is off", {60, 0, 1, 1}, Moment::Launch, true, 0, Verdict::Show},
        {"a rewarded video is asked for", shipped, Moment::Launch, false, 0, Verdict::Show},
        {"a win is seen first", shipped, Moment::Win, true, 0.5f, Verdict::Hold},
        {"then its ad shows", shipped, Moment::Win, true, 1.05f, Verdict::Show},
        {"no wait after a win when off", {60, 1, 0, 1}, Moment::Win, true, 0, Verdict::Show},
        {"a loss is seen first", {60, 0, 1, 1}, Moment::Loss, true, 0.5f, Verdict::Hold},
        {"no wait after a loss when off", {60, 0, 1, 0}, Moment::Loss, true, 0, Verdict::Show},
        {"the cap after a shown ad", shipped, Moment::WinThenCap, true, 30, Verdict::Refuse},
        {"no cap when off", {0, 1, 1, 1}, Moment::WinThenCap, true, 2, Verdict::Show},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestContext context;
        AdPacing& pacing = AdPacing::of(*context.engine);
        pacing.settings() = c.settings;
        if (c.moment == Moment::Win || c.moment == Moment::WinThenCap) pacing.stageWon();
        // No stage is won here, so the loss cases set the second value to 0, which keeps the rule
        // on won stages out of the verdict.
        if (c.moment == Moment::Loss) pacing.stageLost();
        if (c.moment == Moment::WinThenCap) {
            // Outlasts the one-second wait after the win, so 30 seconds later it is the 60-second
            // cap that refuses.
            context.runSeconds(1.1f);
            pacing.interstitialShownOrClosed();
        }
        context.runSeconds(c.after);
        std::string why;
        EXPECT_EQ(pacing.decide(c.interstitial, false, why), c.verdict) << why;
    }
}

TEST(AdPacing, NeverTwoAtOnceAndAHeldShowRunsOnceWhenItsMomentIsSeen) {
    TestContext context;
    AdPacing& pacing = AdPacing::of(*context.engine);
    pacing.settings() = {60, 0, 1, 1};
    std::string why;
    EXPECT_EQ(pacing.decide(false, true, why), AdPacing::Verdict::Refuse);
    EXPECT_EQ(why, "another full-screen ad is on screen");

    pacing.stageLost();
    int first = 0, second = 0;
    pacing.hold([&] { ++first; });
    pacing.hold([&] { ++second; });  // the restart's ad replaces the loss's
    // 0.9 s is still inside the one-second wait; the next 0.2 s takes the clock to 1.1 s, past it.
    context.runSeconds(0.9f);
    EXPECT_EQ(second, 0);
    context.runSeconds(0.2f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A held show is dropped once it has run, so more time must not run it again.
    context.runSeconds(1);
    EXPECT_EQ(second, 1);
}
