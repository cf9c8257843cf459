/*
 * Checks the program from its command line to the files it writes. Most cases start the built
 * binary through a shell and compare its exit status, both output streams and its log, dump, trace
 * or timing files. The scripted input cases call runProgram in this process instead, because their
 * probe components exist only in this process's registry, and the back key case drives an engine
 * directly. Each ProgramRun test works in a temporary folder of its own. Status 0 means success, 1
 * a run that failed and 2 a command line that was refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestContext.h"
#include "app/lib/Program.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int status = -1;
    std::string errors;  // standard error
    std::string output;  // standard output
};

// Gives a test an empty folder and the means to run the binary with its output captured there. The
// folder goes away with the fixture, so a test must read what it needs before it ends.
class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() {
        // The process id and the test's name keep tests that run side by side apart. Process ids
        // come round again, so anything an earlier run left under the same name is removed first;
        // a stale log could otherwise satisfy a check.
        folder_ =
            fs::temp_directory_path() / ("tarnel-program-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~ProgramRun() override { fs::remove_all(folder_); }

    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    // Runs the built program with SDL's dummy drivers.
    Outcome run(const std::vector<std::string>& arguments, const std::string& environment = "") const {
        // The assignments before the program's name hold for this one command and leave the test
        // process's environment as it was. The dummy drivers come after the caller's settings, so
        // they win if both name the same variable.
        std::string command =
            environment + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(TARNEL_BINARY) + "'";
        // The quotes keep spaces within one argument, so an argument must not hold a single quote
        // itself.
        for (const auto& argument : arguments) command += " '" + argument + "'";
        // Both files are emptied by every run, so a second run in the same test never sees the
        // first one's output. The files a test names itself, such as log.txt, are not touched
        // here.
        command += " > '" + file("stdout.txt") + "' 2> '" + file("stderr.txt") + "'";
        int raw = std::system(command.c_str());
        Outcome outcome;
        // std::system returns a wait status, not the exit code. A program ended by a signal shows
        // up as -1 or, when the shell reports it, as 128 plus the signal's number, so a crash
        // matches none of the expected 0, 1 and 2.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.errors = Files::read(file("stderr.txt")).value_or("");
        outcome.output = Files::read(file("stdout.txt")).value_or("");
        return outcome;
    }

    // A small set of assets made for the tests, so that exact counts can be expected from it: one
    // counted stage, and five objects in its stage 1.
    static std::string assets() { return TestContext::fixture("core/assets"); }

    fs::path folder_;
};

// The newline at the end of the text adds no empty entry: "a\nb\n" gives two lines and an empty
// text gives none. The tests that expect one line a frame rely on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

// A replay must never overwrite the player's progress: without --data-dir a
// headless run keeps its store in a temporary folder and removes it.
TEST_F(ProgramRun, AHeadlessRunWithoutDataDirLeavesThePlayersFolderAlone) {
    // Only tmp is created, because a temporary folder has to exist to be used. The folders xdg and
    // home are left out on purpose: if either exists after the run, the program made it. The
    // captured streams lie beside tmp, not in it, so they do not spoil the check that it is empty.
    fs::create_directories(folder_ / "tmp");
    std::string environment =
        "XDG_DATA_HOME='" + file("xdg") + "' HOME='" + file("home") + "' TMPDIR='" + file("tmp") + "'";
    Outcome outcome = run({"--headless", "--stage", "2", "--frames", "40"}, environment);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_FALSE(fs::exists(folder_ / "xdg")) << "the per-user data folder was made";
    EXPECT_FALSE(fs::exists(folder_ / "home"));
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "the temporary data folder is left behind";
}

// The key is offered to whoever joined last, and a handler that returns false passes it on. The
// steps build on one another: two presses close the panels, the third leaves the stage, and the
// later ones test the menu, the wardrobe and the splash in the same engine.
TEST(BackKey, TheTopmostPanelClosesFirstThenAStageGoesToTheMenuThenTheMenuQuits) {
    TestContext context;
    Engine& engine = *context.engine;
    installBackKeyFallback(engine);
    PlayerPrefs::SetInt("privacy", 1);  // the consent notice, up on a first launch, keeps the key
    engine.scenes().loadFileNow(engine.scenes().buildList()[3], 3);
    std::vector<std::string> closed;
    bool lowerOpen = true, upperOpen = true;
    // The comma expression notes the panel, marks it closed and yields true, which takes the
    // press. Once closed, the handler yields false: the first press stops at upper, and the second
    // passes it and reaches lower.
    engine.backKey().join(&lowerOpen,
                          [&] { return lowerOpen && (closed.push_back("lower"), lowerOpen = false, true); });
    engine.backKey().join(&upperOpen,
                          [&] { return upperOpen && (closed.push_back("upper"), upperOpen = false, true); });
    for (int press = 0; press < 2; ++press) {
        engine.backKey().press();
        context.run(1);
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_EQ(engine.scenes().activeScene()->buildIndex(), 3) << "the panels took the presses";

    // Both panels are still joined but now answer false, so this press gets through to the stage.
    engine.backKey().press();
    context.run(1);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Main Menu");
    EXPECT_FALSE(engine.quitRequested());
    // The handlers hold references to this test's local variables, whose addresses also serve as
    // the keys for leaving.
    engine.backKey().leave(&lowerOpen);
    engine.backKey().leave(&upperOpen);
    // The menu asks first: its exit panel comes up.
    engine.backKey().press();
    context.run(1);
    EXPECT_FALSE(engine.quitRequested());
    GameObject* exitPanel = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        if (object.name() == "Exit Panel") exitPanel = &object;
        return exitPanel != nullptr;
    });
    ASSERT_NE(exitPanel, nullptr);
    EXPECT_TRUE(exitPanel->activeSelf());

    // A screen opened from the menu, outside the build list, goes back to it.
    engine.scenes().loadFileNow("scenes/wardrobe.json");
    ASSERT_EQ(engine.scenes().activeScene()->name(), "Wardrobe");
    engine.backKey().press();
    context.run(1);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Main Menu") << "the wardrobe goes home";
    EXPECT_FALSE(engine.quitRequested());

    // Where nobody answers (here the splash), the key quits.
    engine.scenes().loadFileNow(engine.scenes().buildList()[0], 0);
    engine.backKey().press();
    context.run(1);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ProgramRun, BadCommandLinesExitWithTheReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // An option is not taken as the value of the one before it, so --log followed by --headless
    // lacks a value. A negative number is taken as a value, so --stage -2 fails on its range
    // instead.
    const std::vector<Case> cases = {
        {{"--headless", "--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--frames", "ten"}, "--frames expects a whole number of at least 1, got 'ten'"},
        {{"--frames", "0"}, "--frames expects a whole number of at least 1, got '0'"},
        {{"--stage", "-2"}, "--stage expects a whole number of at least 1, got '-2'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--log", "--headless"}, "--log needs a value"},
        {{"--scene", "a.json", "--stage", "2"}, "--scene and --stage cannot be used together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        // rfind with position 0 matches only at the start, so this is a prefix test. The reason
        // and the beginning of the usage line are fixed, while the rest of the usage text may
        // change freely.
        EXPECT_EQ(outcome.errors.rfind("tarnel: " + c.reason + "\nusage: tarnel", 0), 0u) << outcome.errors;
    }
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The package's version, and nothing is started for it.
    Outcome version = run({"--version", "--scene", "nowhere.json"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("tarnel ") + TARNEL_VERSION + "\n");
    EXPECT_EQ(version.errors, "");
}

TEST_F(ProgramRun, ABadSceneFileExitsNamingFileObjectAndField) {
    const std::string scene = assets() + "/bad_scene.json";
    Outcome outcome = run({"--headless", "--assets", assets(), "--scene", scene, "--log", file("log.txt")});
    EXPECT_EQ(outcome.status, 1);
    const std::string message = scene + ": object 'Holder/Bad': unknown component type 'Nope'";
    EXPECT_EQ(outcome.errors, "tarnel: " + message + "\n");
    // A log line is the frame number, the level and the message, separated by tabs. The scene
    // fails while loading, before any frame has run, hence 0. Standard error carries the same
    // message after the program's name.
    EXPECT_EQ(Files::read(file("log.txt")).value_or(""), "0\tE\t" + message + "\n");

    Outcome missing = run({"--headless", "--assets", assets(), "--scene", file("nowhere.json")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("nowhere.json: cannot be read"), std::string::npos) << missing.errors;
}

// A scene file's bytes in an error reach the terminal cleaned exactly as
// the log file has them: a control character would drive the terminal.
TEST_F(ProgramRun, StandardErrorGetsTheLogFilesCleanedText) {
    std::ofstream(file("escape.json"))
        << R"({"scene": "Bad", "objects": [{"name": "Holder", "components": [{"type": "No\u001b[2Jpe"}]}]})";
    Outcome outcome =
        run({"--headless", "--assets", assets(), "--scene", file("escape.json"), "--log", file("log.txt")});
    EXPECT_EQ(outcome.status, 1);
    // The escape byte becomes the replacement character U+FFFD, written here as its three UTF-8
    // bytes, and the harmless "[2J" after it stays. The last hex escape ends at the bracket, which
    // is not a hex digit.
    const std::string cleaned = file("escape.json") + ": object 'Holder': unknown component type 'No\xef\xbf\xbd[2Jpe'";
    EXPECT_EQ(outcome.errors, "tarnel: " + cleaned + "\n");
    EXPECT_EQ(Files::read(file("log.txt")).value_or(""), "0\tE\t" + cleaned + "\n");
}

TEST_F(ProgramRun, ABadInputScriptExitsNamingTheEvent) {
    // Events are counted from 0, so the second one, with its unknown "press", is event 1. The
    // valid first event shows that the message names the right one.
    std::ofstream(file("input.json")) << R"({"events": [{"t": 1, "down": [0, 0]}, {"t": 2, "press": [1, 1]}]})";
    Outcome outcome = run({"--headless", "--assets", assets(), "--frames", "1", "--input", file("input.json")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tarnel: " + file("input.json") + ": event 1: needs one of down, move, up, swipe\n");
}

TEST_F(ProgramRun, LogAndDumpFollowTheirFormats) {
    Outcome outcome = run({"--headless", "--assets", assets(), "--scene", "scenes/stage1.json", "--frames", "5",
                           "--log", file("log.txt"), "--dump", file("dump.json")});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;

    auto log = linesOf(Files::read(file("log.txt")).value_or(""));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "0\tI\tScene activated: 3 \"Stage 1\"") << "a file of the build list keeps its index";
    for (const auto& line : log) EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+\t[IE]\t.*"))) << line;

    // ordered_json keeps the keys in the file's order, where the plain json type would sort them
    // and hide a change of order. A missing dump is parsed as "null", so the test fails in its
    // checks and not with a parse error.
    auto dump = nlohmann::ordered_json::parse(Files::read(file("dump.json")).value_or("null"));
    EXPECT_EQ(dump["frame"], 5);
    // Five frames of a sixtieth of a second are 0.08333..., written with six decimals.
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.083333);
    EXPECT_EQ(dump["activeScene"].dump(), R"({"name":"Stage 1","buildIndex":3})");
    std::vector<std::string> keys;
    for (auto& [key, unused] : dump.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "activeScene", "objects"}));

    const auto& objects = dump["objects"];
    ASSERT_EQ(objects.size(), 5u);
    std::vector<std::string> paths;
    for (const auto& object : objects) paths.push_back(object["path"]);
    // Parents come before their children. Two children with the same name give the same path
    // twice, and the inactive object is listed as well.
    EXPECT_EQ(paths, (std::vector<std::string>{"Floor", "Rope 1", "Rope 1/Chain", "Rope 1/Chain", "Hidden"}));
    EXPECT_EQ(objects[2].dump(), R"({"path":"Rope 1/Chain","name":"Chain","tag":"Chain","layer":"Default",)"
                                 R"("active":true,"position":[1.0,4.5,0.0],"components":[],"fields":[]})");
    EXPECT_EQ(objects[0]["layer"], "Water");
    EXPECT_EQ(objects[4]["active"], false);
}

// The frame-time file tools/bench.py reads: a line a frame with its number,
// wall and CPU microseconds and the active build index; a file that cannot
// be written fails the run.
TEST_F(ProgramRun, FrameTimesHaveALineForEveryFrame) {
    Outcome outcome = run({"--headless", "--assets", assets(), "--scene", "scenes/stage1.json", "--frames", "5",
                           "--frame-times", file("times.txt")});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    auto lines = linesOf(Files::read(file("times.txt")).value_or(""));
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch parts;
        // The build index is the third field, not the last. The times differ from run to run, so
        // only their form is checked.
        ASSERT_TRUE(std::regex_match(lines[i], parts, std::regex("([0-9]+) ([0-9]+) (-?[0-9]+) ([0-9]+)"))) << lines[i];
        EXPECT_EQ(parts[1], std::to_string(i + 1));
        EXPECT_EQ(parts[3], "3") << "stage 1's build index";
    }

    // The folder in this path does not exist, so opening the file fails whatever rights the user
    // running the tests has.
    Outcome unwritable = run({"--headless", "--assets", assets(), "--scene", "scenes/stage1.json", "--frames", "1",
                              "--frame-times", file("no-such-folder/times.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.errors.find("could not write the frame times"), std::string::npos) << unwritable.errors;
}

// The stage tools follow the character through a play by its trace.
TEST_F(ProgramRun, TheTraceFollowsTheCharacterEveryFrame) {
    // This needs the real assets, since the fixture's stage 1 holds only a floor, a rope with its
    // chain and a hidden object, and no character to follow.
    Outcome outcome = run({"--headless", "--assets", TARNEL_DEFAULT_ASSETS, "--scene", "scenes/stage1.json", "--frames",
                           "40", "--trace", file("trace.txt")});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    auto lines = linesOf(Files::read(file("trace.txt")).value_or(""));
    ASSERT_EQ(lines.size(), 40u);
    // The huge start value lets the first line pass. After that each height may exceed the one
    // before by 0.01 at most, which leaves room for small movements of the hanging body.
    float lastY = 1e9f;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[i], parts, std::regex("([0-9]+) 3 (-?[0-9.e-]+) (-?[0-9.e-]+)")))
            << lines[i];
        EXPECT_EQ(parts[1], std::to_string(i + 1));
        float y = std::stof(parts[3]);
        EXPECT_LE(y, lastY + 0.01f) << "he hangs, then stays: never rises";
        lastY = y;
    }
    Outcome unwritable = run({"--headless", "--assets", assets(), "--scene", "scenes/stage1.json", "--frames", "1",
                              "--trace", file("no-such-folder/trace.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.errors.find("cannot write the trace"), std::string::npos) << unwritable.errors;
}

TEST_F(ProgramRun, StageStartsOnTheLoaderScene) {
    Outcome outcome =
        run({"--headless", "--assets", assets(), "--stage", "1", "--frames", "2", "--log", file("log.txt")});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The splash comes first, so what it keeps is there before the loader runs.
    std::vector<std::string> lines = linesOf(Files::read(file("log.txt")).value_or(""));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0\tI\tScene activated: 0 \"Splash\"");
    EXPECT_EQ(lines[1], "0\tI\tScene activated: 2 \"Loader\"");
}

// A stage past the progress asset's count would silently play stage 1.
TEST_F(ProgramRun, AStageBeyondTheCountedStagesExitsSayingWhatToRaise) {
    // The fixture counts one stage, so 2 is the first number out of range.
    Outcome outcome = run({"--headless", "--assets", assets(), "--stage", "2", "--frames", "2"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("--stage 2: data/LevelsDATA.json counts 1 stages (levelAmount)"), std::string::npos)
        << outcome.errors;
}

// Scripted input, run in this process so test components can watch the
// pointer and write what they see to the log.
namespace {
// Asks for a scene in the one frame whose number equals atFrame, so the load is requested once.
// Both values are set from the scene file through the registered fields.
class StageStarter : public Behaviour {
public:
    int atFrame = 0;
    int buildIndex = 0;
    void Update() override {
        if (static_cast<int>(Time::frameCount()) == atFrame) Engine::current().scenes().LoadScene(buildIndex);
    }
};

// Writes at most one line a frame to the log. The press and the release are tested before held, so
// the frame of a press is logged as down even if the pointer already counts as held. Positions are
// cut to whole numbers, which keeps the expected lines exact.
class PointerLogger : public Behaviour {
public:
    std::string label;
    void Update() override {
        const PointerState& pointer = Input::state();
        std::string at = std::to_string(static_cast<int>(pointer.position.x)) + "," +
                         std::to_string(static_cast<int>(pointer.position.y));
        if (pointer.wentDown) Debug::Log(label + " down " + at);
        else if (pointer.wentUp) Debug::Log(label + " up " + at);
        else if (pointer.held) Debug::Log(label + " drag " + at);
    }
};

// Has to run before runProgram, because the scene files name these types and an unknown type ends
// the run with an error. The separately built binary does not have them.
void registerInputProbes() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<StageStarter>("StageStarter")
        .field("atFrame", &StageStarter::atFrame)
        .field("buildIndex", &StageStarter::buildIndex);
    registry.add<PointerLogger>("PointerLogger").field("label", &PointerLogger::label);
}

// Log lines about the pointer, without the other lines.
std::vector<std::string> pointerLines(const std::string& logFile) {
    std::vector<std::string> found;
    for (const auto& line : linesOf(Files::read(logFile).value_or(""))) {
        if (line.find(" down ") != std::string::npos || line.find(" up ") != std::string::npos ||
            line.find(" drag ") != std::string::npos)
            found.push_back(line);
    }
    return found;
}
}  // namespace

TEST_F(ProgramRun, InputScriptTimeCountsFromTheFirstStageActivation) {
    registerInputProbes();
    ProgramOptions options;
    options.headless = true;
    options.assetsDir = TestContext::fixture("core/input_assets");
    options.input = options.assetsDir + "/input.json";
    // The last expected line is at frame 76, so 80 frames also show that nothing follows the
    // release.
    options.frames = 80;
    options.log = file("log.txt");
    ASSERT_EQ(runProgram(options), 0);

    // The stage activates at step 6 of frame 10; its clock reads 0.5 at frame 40.
    EXPECT_EQ(
        pointerLines(options.log),
        (std::vector<std::string>{"40\tI\tstage down 100,200", "41\tI\tstage drag 100,200", "42\tI\tstage drag 100,200",
                                  "43\tI\tstage drag 100,200", "44\tI\tstage drag 100,200", "45\tI\tstage drag 100,200",
                                  "46\tI\tstage up 110,200", "70\tI\tstage down 0,0", "71\tI\tstage drag 10,0",
                                  "72\tI\tstage drag 20,0", "73\tI\tstage drag 30,0", "74\tI\tstage drag 40,0",
                                  "75\tI\tstage drag 50,0", "76\tI\tstage up 60,0"}));
}

TEST_F(ProgramRun, InputScriptTimeCountsFromTheStartOnAScene) {
    registerInputProbes();
    ProgramOptions options;
    options.headless = true;
    options.assetsDir = TestContext::fixture("core/input_assets");
    // The scene is named directly here, so the clock does not wait for a stage. The press at 0.5
    // seconds falls on frame 30, ten frames earlier than in the test above, and as this is the
    // last frame no drag follows.
    options.scene = options.assetsDir + "/scenes/splash.json";
    options.input = options.assetsDir + "/input.json";
    options.frames = 30;
    options.log = file("log.txt");
    ASSERT_EQ(runProgram(options), 0);
    // The clock starts with the run; the stage, there from frame 10, sees
    // the press at frame 30.
    EXPECT_EQ(pointerLines(options.log), (std::vector<std::string>{"30\tI\tstage down 100,200"}));
}

// A headless run paints only its last frames; its screenshot must still be
// the picture of a run that paints every frame.
TEST_F(ProgramRun, ScreenshotMatchesARunThatPaintsEveryFrame) {
    const std::string scene = TestContext::fixture("presentation/showcase.json");
    // Both runs must stop at the same frame, since whatever moves in the scene would otherwise
    // stand elsewhere in the two pictures.
    const int frames = 45;
    ASSERT_EQ(run({"--headless", "--scene", scene, "--frames", std::to_string(frames), "--data-dir", file("data"),
                   "--screenshot", file("program.png")})
                  .status,
              0);

    TestContext context;
    PresentationModule& presentation = PresentationModule::of(*context.engine);
    // Painting is turned on before the scene is loaded, so that its first frame is painted too.
    presentation.setPainting(true);
    context.engine->scenes().loadFileNow(scene);
    context.run(frames);
    ASSERT_TRUE(presentation.writeScreenshot(file("every_frame.png")));
    // The files are compared byte for byte. Two files that cannot be read would compare equal as
    // well, so the checks above that both pictures were written are needed.
    EXPECT_EQ(Files::read(file("program.png")), Files::read(file("every_frame.png")));
}
