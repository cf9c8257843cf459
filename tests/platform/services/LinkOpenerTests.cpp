// The desktop's link handler, played by small scripts in a temporary folder
// that write down the arguments they were given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestContext.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/Application.h"

namespace {
// The stream is a temporary that closes at the end of its statement, so the script is complete and
// no longer open for writing when it is started; Linux refuses to execute a file that someone
// still has open for writing.
std::string writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// A file that cannot be opened gives an empty string, so a script that did not run shows up as a
// mismatch in the caller's comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects every handler's end; the failures they reported.
std::vector<std::string> waitForHandlers(SystemLinkOpener& opener) {
    std::vector<std::string> failures;
    // Polls for at most 500 rounds of 10 ms, about five seconds, so a handler that hangs fails the
    // check below instead of blocking the test run.
    for (int i = 0; i < 500 && opener.running() > 0; ++i) {
        for (const std::string& failure : opener.reap()) failures.push_back(failure);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // EXPECT, not ASSERT: GoogleTest's fatal checks need a function that returns void.
    EXPECT_EQ(opener.running(), 0u);
    return failures;
}

struct FakeDesktop {
    // `marketHandler`: what the handler query prints for market links.
    FakeDesktop(const std::string& marketHandler, int openStatus = 0) {
        // Writes the argument count, then each argument on its own line, so one argument `abc`
        // leaves "1\nabc\n". The count exposes a link that was split on its way.
        programs.open =
            writeScript(folder.path() + "/open", "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                                     folder.path() + "/args\"\nexit " + std::to_string(openStatus));
        // printf adds no newline, so "" really prints nothing and "\n" prints a lone line end. The
        // text sits between single quotes in the script and must not contain one.
        programs.query =
            writeScript(folder.path() + "/query",
                        "echo \"$@\" > \"" + folder.path() + "/query-args\"\nprintf '%s' '" + marketHandler + "'");
    }
    // Meaningful once the handler has ended, because the script writes the file from its own
    // process; call waitForHandlers first.
    std::string handed() const { return readFile(folder.path() + "/args"); }
    TemporaryDirectory folder;
    SystemLinkOpener::Programs programs;
};
}  // namespace

TEST(SystemLinkOpener, TheLinkArrivesAsOneUntouchedArgument) {
    FakeDesktop desktop("");
    SystemLinkOpener opener(desktop.programs);
    // Separators, a pipe, both forms of command substitution, an ampersand and both kinds of
    // quotes: a shell on the way would split, expand or run parts of this.
    const std::string link = "https://example.com/a;touch${IFS}x|$(id)`id`&b=\"c\"'d'";
    std::string error;
    ASSERT_TRUE(opener.open(link, error)) << error;
    EXPECT_TRUE(waitForHandlers(opener).empty());
    EXPECT_EQ(desktop.handed(), "1\n" + link + "\n");
    // A shell would have read ${IFS} as a blank and run `touch x` in the working directory.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST(SystemLinkOpener, MarketLinksGoToTheStoreWebPageUnlessTheDesktopHasAHandler) {
    struct Case {
        std::string marketHandler;
        std::string handed;
    };
    // An empty answer and a bare line end both mean that no handler is set; a desktop entry name
    // leaves the market link as it was.
    const Case cases[] = {
        {"", "https://play.google.com/store/apps/details?id=a.b.c"},
        {"\n", "https://play.google.com/store/apps/details?id=a.b.c"},
        {"store.desktop\n", "market://details?id=a.b.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marketHandler);
        FakeDesktop desktop(c.marketHandler);
        SystemLinkOpener opener(desktop.programs);
        std::string error;
        ASSERT_TRUE(opener.open("market://details?id=a.b.c", error)) << error;
        waitForHandlers(opener);
        EXPECT_EQ(desktop.handed(), "1\n" + c.handed + "\n");
        EXPECT_EQ(readFile(desktop.folder.path() + "/query-args"), "query default x-scheme-handler/market\n");
        // Web links are handed on as they are.
        EXPECT_EQ(opener.handedLink("https://example.com/x"), "https://example.com/x");
    }
}

TEST(SystemLinkOpener, AHandlerThatFailsOrIsMissingIsReported) {
    FakeDesktop failing("", 3);
    SystemLinkOpener opener(failing.programs);
    std::string error;
    // Starting the program is enough for success. Its exit status 3 comes later, through reap().
    ASSERT_TRUE(opener.open("https://example.com/", error));
    std::vector<std::string> failures = waitForHandlers(opener);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("'https://example.com/' (exit status 3)"), std::string::npos) << failures[0];

    // Both programs point at a path that does not exist, so nothing can be started: open() itself
    // returns false with the reason, and no handler is left to wait for.
    SystemLinkOpener::Programs missing;
    missing.open = failing.folder.path() + "/no-such-program";
    missing.query = missing.open;
    SystemLinkOpener nowhere(missing);
    EXPECT_FALSE(nowhere.open("market://details?id=a.b.c", error));
    EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
    EXPECT_EQ(nowhere.running(), 0u);
}

TEST(OpenURL, ARefusedOrFailedLinkIsLoggedAndTheGameGoesOn) {
    TestContext context;
    DeviceServices::of(*context.engine).setLinkHandler([](const std::string&) { return false; });
    // The two links fail at different stages: this one is refused with its own message, while the
    // next is announced in the log and then turned down by the handler set above.
    EXPECT_FALSE(Application::OpenURL("market://details?id=a&b"));
    EXPECT_TRUE(context.engine->log().contains("Refused to open the link 'market://details?id=a&b'"));
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));
    EXPECT_TRUE(context.engine->log().contains("Opening link https://example.com/"));
    EXPECT_TRUE(context.engine->log().contains("No handler opened the link 'https://example.com/'"));
    context.run(2);
    EXPECT_FALSE(context.engine->quitRequested());
}
