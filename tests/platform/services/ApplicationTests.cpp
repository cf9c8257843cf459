/*
 * Checks the application services the game calls through static functions: opening links, the
 * identifier, quitting, the data directory with its start-up clean-up, and random numbers. Each
 * test builds a TestContext first and the static calls then act on that engine. Links end in a
 * recording handler, while the data directory tests work on real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "TestContext.h"
#include "platform/core/Files.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/Application.h"
#include "platform/services/Random.h"

TEST(OpenURL, OnlyWebAndStoreLinksReachTheSystem) {
    struct Case {
        std::string url;
        bool opened;
    };
    // Web links pass with the scheme in either case but not with a space or a line break. Store
    // links pass only as details with a package identifier of letters, digits, dots and
    // underscores; an extra parameter, a quote, a slash or an empty identifier refuses them.
    const std::vector<Case> cases = {
        {"https://example.com/privacy.html", true},
        {"http://example.com/more", true},
        {"market://details?id=com.orvane.tarnel", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"/usr/bin/xterm", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"market://", false},
        {"market://details?id=a.b_c.d9", true},
        {"market://details?id=", false},
        {"market://details?id=a.b&referrer=x", false},
        {"market://details?id=a/../b", false},
        {"market://details?id=a b", false},
        {"market://details?id=a'b", false},
        {"market://details?id=a\"b", false},
        {"market://search?q=tarnel", false},
        {"ftp://example.com/file", false},
        {"tel:123", false},
        {"", false},
    };
    TestContext context;
    auto& device = DeviceServices::of(*context.engine);
    std::vector<std::string> handed;
    // Takes the place of the system's opener; returning true reports the link as opened.
    device.setLinkHandler([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, the refusal logged for an earlier case would still be found in the next
        // one.
        context.engine->log().clearCaptured();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(context.engine->log().contains("Refused to open the link"), !c.opened);
        if (c.opened) expected.push_back(c.url);
    }
    // Refused links must not reach the handler at all, and accepted ones arrive unchanged and in
    // order: the upper-case link is not rewritten.
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(device.openedLinks(), expected);
}

TEST(Application, IdentifierQuitAndDataDirectoryComeFromTheEngine) {
    TemporaryDirectory data;
    TestContext context(headlessIn(data.path() + "/nested/"));
    context.engine->settings().packageIdentifier = "a.b.c";
    EXPECT_EQ("market://details?id=" + Application::identifier(), "market://details?id=a.b.c");
    // The directory was given with a slash at its end; the path comes back without it, so callers
    // can append "/name".
    EXPECT_EQ(Application::persistentDataPath(), data.path() + "/nested");
    EXPECT_TRUE(std::filesystem::is_directory(data.path() + "/nested"));
    EXPECT_FALSE(context.engine->quitRequested());
    Application::Quit();
    // Quit only records the request; the process and this test carry on.
    EXPECT_TRUE(context.engine->quitRequested());
}

// Writes that a crash or a kill cut short leave their temporary files; the
// next start removes those, and only those: names of our own form whose
// process is gone.
TEST(Application, StartRemovesTemporaryFilesOfEndedProcesses) {
    // A child that ends at once yields a process number that was real and is now gone.
    pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // _exit skips the exit handlers and buffered output copied from the parent, so the child adds
    // nothing to the test's report.
    if (ended == 0) ::_exit(0);
    // Until it is waited for, an ended child stays in the process table and would still look
    // alive.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended), alive = std::to_string(::getppid()),
                      ours = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool stays;
    };
    // The form is a name, ".tmp", a process number, a dash and a counter, with nothing after it.
    // With 4321 as the ended process, "promo.json.tmp4321-12" goes, but "notes.tmp4321-" has no
    // counter and ".tmp4321-2" has no name, so both stay.
    const std::vector<Case> cases = {
        {"NativeAds0.png.tmp" + gone + "-3", false},
        {"promo.json.tmp" + gone + "-12", false},
        {"promo.json.tmp" + alive + "-1", true},  // another process may be writing it
        {"promo.json.tmp" + ours + "-1", true},
        {"notes.tmp", true},
        {"notes.tmp" + gone, true},
        {"notes.tmp" + gone + "-", true},
        {"notes.tmp" + gone + "-2.txt", true},
        {".tmp" + gone + "-2", true},
        {"playerprefs.sqlite", true},
    };
    TemporaryDirectory data;
    for (const Case& c : cases) ASSERT_TRUE(Files::writeAtomically(data.file(c.name), "x"));
    std::filesystem::create_directory(data.file("folder.tmp" + gone + "-1"));
    TestContext context(headlessIn(data.path()));
    // The clean-up must be done when this returns, as the checks follow at once.
    Application::persistentDataPath();
    for (const Case& c : cases) EXPECT_EQ(Files::exists(data.file(c.name)), c.stays) << c.name;
    EXPECT_TRUE(Files::exists(data.file("folder.tmp" + gone + "-1"))) << "folders are not ours";
    // The count covers the first two cases; the folder with a matching name is not in it.
    EXPECT_TRUE(context.engine->log().contains("Removed 2 unfinished temporary file(s) from the data directory"));
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    TestContext context;
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 20; ++i) values.push_back(Random::Range(0, 1000));
        return values;
    };
    Random::InitState(42);
    auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);

    EXPECT_EQ(Random::Range(0, 0), 0);  // an empty list of items picks 0
    // The upper bound is excluded, so 5 is the only possible value.
    EXPECT_EQ(Random::Range(5, 6), 5);
    std::map<int, int> counts;
    for (int i = 0; i < 30000; ++i) ++counts[Random::Range(0, 3)];
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [value, count] : counts) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 3);
        // A fair draw expects 30000 / 3 = 10000 per value with a standard deviation of about 82,
        // so 600 is far beyond chance.
        EXPECT_NEAR(count, 10000, 600);
    }
}
