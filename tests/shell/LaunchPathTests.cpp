// The program as a player meets it, headless: splash, menu with the consent
// notice, accept, sound off, PLAY, stage 1; then a second launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ShellTestSupport.h"
#include "platform/services/PlayerPrefs.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so the child gets the
// test's own environment.
extern char** environ;

namespace {
// Everything a test learns from one finished run. The status stays -1 if the program could not be
// started or did not exit normally, so comparing it with 0 covers those cases too.
struct ProgramRun {
    int status = -1;
    std::string log;
    nlohmann::json dump;
    // Active flag by object path.
    std::map<std::string, bool> active;
};

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real program to its end, then reads back its log and dump. Runs given the same folder
// share its data directory, which is how a second launch finds what the first one saved. The log
// and dump paths are shared as well, so their contents are copied into the result before another
// run starts.
ProgramRun runTarnel(const std::string& folder, std::vector<std::string> arguments) {
    std::vector<std::string> all{TARNEL_BINARY, "--headless",        "--data-dir", folder + "/data",
                                 "--log",       folder + "/run.log", "--dump",     folder + "/dump.json"};
    // The list must be complete before the loop below takes pointers into its strings, since
    // growing it later could move them.
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t child = 0;
    // The log file has every line; the echo on the terminal would only be noise.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int started = posix_spawn(&child, TARNEL_BINARY, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return run;
    int status = 0;
    // Nothing is read before the child has ended, so the files are no longer being written.
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = readFile(folder + "/run.log");
    // With exceptions off, a missing or broken dump becomes a discarded value. It is not an
    // object, so `active` stays empty.
    run.dump = nlohmann::json::parse(readFile(folder + "/dump.json"), nullptr, false);
    if (run.dump.is_object())
        for (const auto& object : run.dump["objects"]) run.active[object["path"]] = object["active"];
    return run;
}

// A plain substring search, so the text may be part of a line or run across a line break.
bool hasLine(const ProgramRun& run, const std::string& text) { return run.log.find(text) != std::string::npos; }
}  // namespace

TEST(LaunchPath, FirstLaunchAcceptsTheNoticeSwitchesSoundOffAndPlaysStageOne) {
    TestContext scratch;  // for its temporary folder
    const std::string folder = scratch.engine->options().dataDir;
    ProgramRun first = runTarnel(folder, {"--scene", "scenes/splash.json", "--frames", "480", "--input",
                                          TestContext::fixture("shell/first_launch.input.json")});
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_TRUE(hasLine(first, "\tI\tScene activated: 0 \"Splash\"")) << first.log;
    EXPECT_TRUE(hasLine(first, "\tI\tScene activated: 1 \"Main Menu\"")) << first.log;
    EXPECT_TRUE(hasLine(first, "\tI\tScene activated: 2 \"Loader\"")) << first.log;
    EXPECT_TRUE(hasLine(first, "\tI\tScene activated: 3 \"Stage 1\"")) << first.log;
    // The middle field of a log line is its level, so this finds an error logged at any point of
    // the run.
    EXPECT_FALSE(hasLine(first, "\tE\t")) << first.log;

    ASSERT_TRUE(first.dump.is_object());
    EXPECT_EQ(first.dump["activeScene"]["name"], "Stage 1");
    EXPECT_TRUE(first.active["Ads Values"]) << "the holder is kept from the splash on";
    EXPECT_TRUE(first.active["Game Manager/Interface/Sound Toggle/Sound Off Button"]) << "sound stays off in the stage";
    EXPECT_FALSE(first.active["Game Manager/Interface/Sound Toggle/Sound On Button"]);

    // The second launch: no notice, sound on again, progress and consent kept.
    ProgramRun second = runTarnel(folder, {"--scene", "scenes/splash.json", "--frames", "200"});
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_EQ(second.dump["activeScene"]["name"], "Main Menu");
    EXPECT_FALSE(second.active["Canvas/Consent Notice"]);
    EXPECT_FALSE(second.active["Canvas/Backdrop"]);
    EXPECT_TRUE(second.active["Canvas/Sound Toggle/Sound On Button"]);
    EXPECT_FALSE(second.active["Canvas/Sound Toggle/Sound Off Button"]);

    EngineOptions options = TestContext::headlessOptions();
    options.dataDir = folder + "/data";
    // Both programs have ended by now. A context over the same data folder reads the consent from
    // what they stored.
    TestContext store(options);
    EXPECT_EQ(PlayerPrefs::GetInt("privacy", 0), 1);
}

TEST(LaunchPath, AStageLaunchHasTheSplashHolderBeforeTheLoaderRuns) {
    TestContext scratch;
    const std::string folder = scratch.engine->options().dataDir;
    // Stage numbers and build indices differ by two: stage 1 is scene 3, so stage 2 is expected as
    // scene 4 below.
    ProgramRun run = runTarnel(folder, {"--stage", "2", "--frames", "90"});
    ASSERT_EQ(run.status, 0) << run.log;
    // The text spans two log lines, so nothing may be logged between the splash and the loader.
    EXPECT_TRUE(hasLine(run, "0\tI\tScene activated: 0 \"Splash\"\n0\tI\tScene activated: 2 \"Loader\"")) << run.log;
    EXPECT_TRUE(hasLine(run, "\tI\tScene activated: 4 \"Stage 2\"")) << run.log;
    EXPECT_FALSE(hasLine(run, "\tE\t")) << run.log;
    EXPECT_TRUE(run.active["Ads Values"]);
    // Uses count because indexing would give false for an absent object just as for an inactive
    // one.
    EXPECT_EQ(run.active.count("Splash"), 0u) << "the rest of the splash is gone";
}
