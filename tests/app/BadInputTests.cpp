// Bad input never crashes or hangs the game. Each case is a tiny file or
// argument that once aborted, crashed or hung the program; the program now
// refuses it with a clear message (or clamps it) and the run ends. Runs are
// subprocesses under `timeout`, since a hang or a crash is the fault.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {
// Two parent steps go up from TARNEL_FIXTURES before "assets" is added. A trailing slash on that
// macro would use up one of the steps. The rope scenes need this path because they are written to
// a temporary folder, away from the prefabs they name.
const std::string sourceAssets = fs::path(TARNEL_FIXTURES).parent_path().parent_path() / "assets";

// The text goes between the brackets as it stands, so `objects` must already be valid JSON:
// objects with commas between them, or nothing for an empty list.
std::string scene(const std::string& objects) { return R"({"scene": "Bad", "objects": [)" + objects + "]}"; }

// One dynamic box with extra Rigidbody2D fields and object keys.
std::string box(const std::string& bodyFields, const std::string& objectKeys = "") {
    // The two parameters treat commas differently. `objectKeys` must end with its own comma, since
    // "components" follows it directly, as in `"position": [1e20, 0, 0], `. `bodyFields` must not
    // begin with one, since it is added here: `"mass": 1e20` becomes `{"type": "Rigidbody2D",
    // "mass": 1e20}`.
    return R"({"name": "Box", )" + objectKeys + R"("components": [{"type": "Rigidbody2D")" +
           (bodyFields.empty() ? "" : ", " + bodyFields) + R"(}, {"type": "BoxCollider2D", "size": [1, 1]}]})";
}

// The spacing is taken as text so that it reaches the JSON exactly as the case wrote it. The pin
// is at y = 4 and the weight at y = 0, so the rope is 4 long, and a spacing of 0.0001 gives the
// 40000 links the expected message names.
std::string ropeWithSpacing(const std::string& spacing) {
    return scene(R"({"id": "pin", "name": "Pin", "tag": "Node", "position": [0, 4, 0],
                     "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
                    {"id": "weight", "name": "Weight", "position": [0, 0, 0],
                     "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]},
                    {"name": "Ropes", "components": [{"type": "RopeManager", "dencity": )" +
                 spacing + R"(,
                      "ropeChainPrefab": ")" +
                 sourceAssets + R"(/prefabs/chain_link.json",
                      "ropeRendererPrefab": ")" +
                 sourceAssets + R"(/prefabs/rope_renderer.json",
                      "ropes": [{"pointA": "#pin", "pointB": "#weight"}]}]})");
}

// `count` ropes of a pin and a weight 4 apart, over `builders` builders.
std::string manyRopes(int count, const std::string& spacing, int builders = 1) {
    // Every rope of every builder hangs between this one pair, so a scene grows in ropes and links
    // but not in end points. Moving either end changes the rope length, and with it the link
    // totals in the expected messages.
    std::string objects = R"({"id": "pin", "name": "Pin", "tag": "Node", "position": [0, 4, 0],
                              "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
                             {"id": "weight", "name": "Weight", "tag": "Node", "position": [0, 0, 0],
                              "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]})";
    // This fragment is shared by the builders and carries no comma at either end; the text around
    // it supplies both.
    const std::string templates = R"("ropeChainPrefab": ")" + sourceAssets + R"(/prefabs/chain_link.json", )" +
                                  R"("ropeRendererPrefab": ")" + sourceAssets + R"(/prefabs/rope_renderer.json")";
    // The expected totals count one link more per rope than length over spacing. 120 ropes at
    // spacing 1 make 120 x 5 = 600 links, and 7 ropes at 0.005 make 7 x 801 = 5607. The first
    // breaks just the limit on ropes, the second just the limit on links.
    for (int b = 0; b < builders; ++b) {
        std::string presets;
        // The division is whole, so a remainder would be dropped: `count` should be a multiple of
        // `builders`. With 120 over 2, each builder gets 60 ropes, within the limit of 100 by
        // itself. The second one takes the scene past it, which is why that case expects 'Ropes 1'
        // in the message.
        for (int i = 0; i < count / builders; ++i)
            presets += std::string(i ? ", " : "") + R"({"pointA": "#pin", "pointB": "#weight"})";
        std::string builder =
            R"({"type": "RopeManager", "dencity": )" + spacing + ", " + templates + R"(, "ropes": [)" + presets + "]}";
        // The leading comma is valid because the pin and the weight are already in the list. The
        // index in the name lets the expected messages tell one builder from another.
        objects += R"(, {"name": "Ropes )" + std::to_string(b) + R"(", "components": [)" + builder + "]}";
    }
    return scene(objects);
}

// A ball drawn with a sprite given in place.
std::string spriteScene(const std::string& sprite) {
    return scene(R"({"name": "Ball", "components": [{"type": "SpriteRenderer", "sprite": )" + sprite + "}]}");
}

// A polygon of `count` points on a circle of `radius` units.
std::string roundPolygon(int count, float radius) {
    std::string points;
    // The points start at (radius, 0), and `i / count` stays below 1, so the first point is not
    // repeated at the end. A radius of 15 at 128 pixels per unit spans 30 x 128 = 3840 pixels.
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        // std::to_string writes fixed notation with six decimals, so coordinates near zero come
        // out as plain numbers without an exponent.
        points += (i ? ", [" : "[") + std::to_string(radius * std::cos(angle)) + ", " +
                  std::to_string(radius * std::sin(angle)) + "]";
    }
    return R"({"pixelsPerUnit": 128, "shapes": [{"type": "polygon", "fill": "#ffffff", "points": [)" + points + "]}]}";
}

// A scene whose objects sit inside each other `depth` times.
std::string deeplyNested(int depth) {
    std::string text = R"({"scene": "Deep", "objects": [)";
    // Each step opens an object and a list, and the second loop closes both. Together with the
    // outer object and its list, depth 2 gives 6 levels and depth 100000 gives 200002, far over
    // the limit of 200. Plain loops keep the test itself from recursing.
    for (int i = 0; i < depth; ++i) text += R"({"name": "a", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// This and the next constant are markers that stand in the place of a file's contents. `write`
// compares them by text and makes a special file instead of writing the words.
const char* const namedPipe = "<named pipe>";
// A file of 65 MiB that takes no room on disk.
const char* const sparseFile = "<sparse 65 MiB>";

// The cases fill this struct by position, so a change in the order of its fields must be carried
// through the whole table.
struct Case {
    const char* what;
    // A name may hold subfolders, and the contents may be one of the two markers above.
    std::vector<std::pair<std::string, std::string>> files;  // in the case's folder
    std::vector<std::string> arguments;                      // "@name": that file in the folder
    // In the table, 0 marks a run that carries on to its end, 1 input that is refused, and 2 a
    // command-line number out of range.
    int status;
    // Looked for as a substring, so a case can quote just the telling part of a message. An empty
    // text would be found in any output and leave the status as the sole check.
    std::string says;  // on standard error or in the log
};

struct Outcome {
    // Stays -1 when the shell did not exit normally. No case expects that value, so such a run
    // fails the status check.
    int status = -1;
    std::string description;  // how it ended, for the failure message
    std::string output;       // standard error and the log
};

class BadInput : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // The folder is cleared first, as an earlier process with the same id may have left one
    // behind; removing a missing folder is no error.
    BadInput() {
        folder_ =
            fs::temp_directory_path() / ("tarnel-hardening-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The stderr text and the log go with the folder, so a failure message has to carry whatever
    // is needed to understand it.
    ~BadInput() override { fs::remove_all(folder_); }

    // `name` must be relative: joining an absolute path would replace `folder_`.
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Returns nothing because ASSERT_EQ needs a void function. A failed assertion in here leaves
    // this function but not the test that called it.
    void write(const std::string& name, const std::string& contents) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        // Both markers return early. Opening a new pipe for writing, as the last line would,
        // blocks until someone reads from it.
        if (contents == namedPipe) {
            ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
            return;
        }
        if (contents == sparseFile) {
            // The unnamed stream closes at the end of this statement, so the brace is on disk
            // before the file is resized.
            std::ofstream(path(name)) << "{";
            // 65 << 20 is 68157440 bytes, just over the 67108864 that the expected message gives
            // as the limit.
            fs::resize_file(path(name), 65u << 20);
            return;
        }
        std::ofstream(path(name)) << contents;
    }

    // Puts the fixed arguments first and the case's own after them, so a case can pass a second
    // `--log`, as the one with the pipe does. "@s.json" becomes a path in the folder, while
    // "/dev/zero" passes through unchanged.
    std::vector<std::string> resolved(const std::vector<std::string>& arguments) const {
        std::vector<std::string> out{"--headless", "--data-dir", path("data"), "--log", path("log.txt")};
        for (const std::string& argument : arguments)
            out.push_back(argument.rfind('@', 0) == 0 ? path(argument.substr(1)) : argument);
        return out;
    }

    // `timeout` ends a run that hangs; its status 124 then says so.
    Outcome run(const std::vector<std::string>& arguments) const {
        // The dummy drivers let the game run without a display or a sound device. `-k 10` sends
        // SIGKILL ten seconds after the first signal, for a run that ignores it; such a run is
        // then described as died of signal 9 rather than as hung. Arguments stand in single
        // quotes, so they must not contain one.
        std::string command =
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 120 '" + std::string(TARNEL_BINARY) + "'";
        for (const std::string& argument : resolved(arguments)) command += " '" + argument + "'";
        command += " > /dev/null 2> '" + path("stderr.txt") + "' < /dev/null";
        // std::system returns a wait status, not an exit code, so it has to be decoded with the W
        // macros.
        int raw = std::system(command.c_str());
        Outcome outcome;
        if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
        // The shell reports a death by signal N as 128 + N, so 139 reads as signal 11. 124 is
        // tested first because it is the code `timeout` keeps for itself.
        outcome.description = outcome.status == 124  ? "hung (ended by timeout)"
                              : outcome.status > 128 ? "died of signal " + std::to_string(outcome.status - 128)
                                                     : "exit " + std::to_string(outcome.status);
        // Both places are joined, so a case need not say where its message appears. A file that
        // cannot be read counts as empty, which matters when a run stops before it opens its log.
        outcome.output = Files::read(path("stderr.txt")).value_or("") + Files::read(path("log.txt")).value_or("");
        return outcome;
    }

    fs::path folder_;
};
}  // namespace

TEST_F(BadInput, IsRefusedOrClampedAndTheRunEnds) {
    // The frame count bounds runs whose input is accepted; without it they would have no reason to
    // end by themselves.
    const std::string frames = "30";
    // One case a row or two, read across.
    // clang-format off
    const std::vector<Case> cases = {
        // Values Box2D would assert on; those found while the scene runs name its file too.
        {"negative drag", {{"s.json", scene(box(R"("linearDrag": -1)"))}}, {"--scene", "@s.json", "--frames", frames}, 1,
         "field 'linearDrag': Rigidbody2D: 'linearDrag' is -1; expected 0 to 1e+06"},
        {"huge mass", {{"s.json", scene(box(R"("mass": 1e20)"))}}, {"--scene", "@s.json", "--frames", frames}, 1,
         "field 'mass': Rigidbody2D: 'mass' is 1e+20; expected 0 to 1e+06"},
        {"far position", {{"s.json", scene(box("", R"("position": [1e20, 0, 0], )"))}},
         {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: Rigidbody2D.activation on 'Box': Rigidbody2D: 'position' is [1e+20, 0]"},
        {"huge rotation", {{"s.json", scene(box("", R"("rotation": [0, 0, 1e20], )"))}},
         {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: Rigidbody2D.activation on 'Box': Rigidbody2D: 'rotation' is 1e+20"},
        {"huge circle",
         {{"s.json", scene(R"({"name": "Ball", "components": [{"type": "Rigidbody2D"},
                              {"type": "CircleCollider2D", "radius": 1e20}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: CircleCollider2D on 'Ball': 'radius' is 1e+20; expected 0 to 100000; the collider stays out of the world"},
        {"collider far from its body",
         {{"s.json", scene(R"({"name": "Far", "components": [{"type": "Rigidbody2D"},
                              {"type": "BoxCollider2D", "size": [1, 1], "offset": [1e12, 0]}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: BoxCollider2D on 'Far': 'points' is [1e+12, -0.5]; expected each within -100000 to 100000"},
        {"hinge without a body", {{"s.json", scene(R"({"name": "Hinge", "components": [{"type": "HingeJoint2D"}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: HingeJoint2D.OnEnable on 'Hinge': HingeJoint2D needs a Rigidbody2D on the same object"},
        {"hinge on its own body",
         {{"s.json", scene(R"({"name": "Own", "id": "own", "components": [{"type": "Rigidbody2D"},
                              {"type": "HingeJoint2D", "connectedBody": "#own"}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 0, "s.json: HingeJoint2D on 'Own' is connected to its own body"},
        // Project settings that once aborted or hung every step.
        {"huge gravity",
         {{"assets/settings/project.json", R"({"gravity": [0, 1e20]})"}, {"s.json", scene(box(""))}},
         {"--assets", "@assets", "--scene", "@s.json", "--frames", frames}, 0,
         "Physics does not step: project settings: 'gravity' is [0, 1e+20]"},
        {"tiny physics step",
         {{"assets/settings/project.json", R"({"fixedDeltaTime": 1e-7})"}, {"s.json", scene(box(""))}},
         {"--assets", "@assets", "--scene", "@s.json", "--frames", frames}, 0,
         "Physics does not step: project settings: 'fixedDeltaTime' is 1e-07"},
        {"endless solver",
         {{"assets/settings/project.json", R"({"velocityIterations": 2000000000})"}, {"s.json", scene(box(""))}},
         {"--assets", "@assets", "--scene", "@s.json", "--frames", frames}, 0,
         "'velocityIterations' is 2000000000; expected 1 to 100"},
        // Input far off the screen, and a rope spacing that asks for a million links.
        {"pointer far away",
         {{"in.json", R"({"events": [{"t": 0.1, "down": [1e30, 0]}, {"t": 0.2, "move": [1e30, -1e30]},
                                     {"t": 0.3, "up": [-1e30, 0]}, {"t": 0.4, "swipe": [[-1e30, 1], [1e30, 1]]}]})"}},
         {"--stage", "1", "--input", "@in.json", "--frames", "120"}, 0, ""},
        {"rope spacing", {{"s.json", ropeWithSpacing("0.0001")}}, {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: RopeManager.Awake on 'Ropes': RopeManager: a 'dencity' of 0.0001 makes 40000 links of a rope 4 long"},
        // Scenes of more ropes, or more links in all, than a frame can carry.
        {"2,001 ropes", {{"s.json", manyRopes(2001, "0.25")}}, {"--scene", "@s.json", "--frames", frames}, 1,
         "s.json: object 'Ropes 0': component RopeManager: field 'ropes': 2001 ropes; at most 100 are allowed in one scene"},
        {"ropes over two builders", {{"s.json", manyRopes(120, "1", 2)}}, {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: RopeManager.Awake on 'Ropes 1': the scene's ropes would be 120 with 600 links"},
        {"links over the scene's limit", {{"s.json", manyRopes(7, "0.005")}}, {"--scene", "@s.json", "--frames", frames}, 0,
         "s.json: RopeManager.Awake on 'Ropes 0': the scene's ropes would be 7 with 5607 links; at most 100 ropes and 5000 links are allowed in one scene"},
        // Sprites that would take minutes to draw, or whose size is infinite.
        {"sprite of 2,000 points at 4,000 pixels", {{"s.json", spriteScene(roundPolygon(2000, 15))}},
         {"--scene", "@s.json", "--frames", frames}, 1, "the sprite is too costly to draw"},
        {"sprite point at infinity",
         {{"s.json", spriteScene(R"({"shapes": [{"type": "polygon", "fill": "#ffffff",
                                                  "points": [[0, 1e30], [1, 0], [-1, 0]]}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 1, "field 'sprite': the sprite would be 258 x 1.28e+32 texels"},
        {"sprite shape far outside its bounds",
         {{"s.json", spriteScene(R"({"bounds": [[-1, -1], [1, 1]], "shapes": [{"type": "line", "color": "#ffffff",
                                                  "points": [[0, 0], [0, -1e11]], "width": 0.1}]})")}},
         {"--scene", "@s.json", "--frames", frames}, 0, ""},
        // Counts that reach an allocation: a burst of two billion particles, a line cap of as many steps.
        {"huge counts",
         {{"s.json", scene(R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
                               "components": [{"type": "Camera", "orthographicSize": 5}]},
                              {"name": "Burst", "components": [{"type": "ParticleSystem", "count": 2000000000,
                                                                "playOnAwake": true}]},
                              {"name": "Line", "components": [{"type": "LineRenderer", "numCapVertices": 2000000000,
                                                               "positions": [[0, 0, 0], [1, 1, 0]]}]})")}},
         {"--scene", "@s.json", "--frames", "3", "--screenshot", "@shot.png"}, 0, ""},
        // Files that the shared reader refuses before anything is built.
        {"number beyond float", {{"s.json", scene(box("", R"("position": [1e39, 0, 0], )"))}},
         {"--scene", "@s.json", "--frames", frames}, 1, "'position': expected a list of 2 or 3 numbers of finite size"},
        {"number beyond double in a scene", {{"s.json", scene(box("", R"("position": [1e999, 0, 0], )"))}},
         {"--scene", "@s.json", "--frames", frames}, 1, "s.json: 'position': the number 1e999 is beyond the range of a double"},
        {"number beyond double in an input script", {{"in.json", R"({"events": [{"t": 0.1, "down": [-1e999, 0]}]})"}},
         {"--input", "@in.json", "--frames", frames}, 1, "in.json: 'down': the number -1e999 is beyond the range of a double"},
        {"nesting 100,000 deep", {{"s.json", deeplyNested(100000)}}, {"--scene", "@s.json", "--frames", frames}, 1,
         "s.json: lists and objects nested deeper than 200 levels"},
        {"prefab is a folder",
         {{"parts/x.json", "{}"}, {"s.json", scene(R"({"name": "Part", "prefab": "./parts"})")}},
         {"--scene", "@s.json", "--frames", frames}, 1, "parts: is a folder, not a file"},
        {"build-list entry is a folder",
         {{"assets/build.json", R"({"scenes": ["scenes"]})"}, {"assets/scenes/splash.json", scene("")}},
         {"--assets", "@assets", "--frames", frames}, 1, "scenes: is a folder, not a file"},
        {"data file too large", {{"s.json", sparseFile}}, {"--scene", "@s.json", "--frames", frames}, 1,
         "s.json: is larger than 67108864 bytes"},
        {"input script type error", {{"in.json", R"({"events": [{"t": "soon", "down": [0, 0]}]})"}},
         {"--input", "@in.json", "--frames", frames}, 1, "in.json: event 0: 't': expected a number"},
        {"settings type error", {{"assets/settings/project.json", R"({"gravity": "down"})"}},
         {"--assets", "@assets", "--frames", frames}, 1, "project.json: 'gravity': expected a list of 2 numbers"},
        {"whole number out of range", {{"assets/settings/project.json", R"({"velocityIterations": 10000000000})"}},
         {"--assets", "@assets", "--frames", frames}, 1, "'velocityIterations': expected an int, got 10000000000"},
        // Command lines.
        {"stage beyond int", {}, {"--stage", "2147483648"}, 2,
         "--stage expects a whole number of at most 2147483647, got '2147483648'"},
        {"missing assets", {}, {"--assets", "@nowhere", "--frames", frames}, 1, "nowhere' does not exist"},
        {"scene is a folder", {{"dir/x.json", "{}"}}, {"--scene", "@dir", "--frames", frames}, 1,
         "dir: is a folder, not a scene file"},
        {"scene is a pipe", {{"pipe.json", namedPipe}}, {"--scene", "@pipe.json", "--frames", frames}, 1,
         "pipe.json: is not a plain file"},
        {"endless input", {}, {"--input", "/dev/zero", "--frames", frames}, 1, "/dev/zero: is not a plain file"},
        {"log is a pipe", {{"log.pipe", namedPipe}}, {"--log", "@log.pipe", "--frames", frames}, 1,
         "log.pipe: is a pipe that no one reads"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases reuse names such as s.json and log.txt. Without a fresh folder, an old log could
        // supply the text a later case looks for.
        fs::remove_all(folder_);
        // The folder must exist before the run even for a case without files, since the shell
        // opens stderr.txt in it.
        fs::create_directories(folder_);
        for (const auto& [name, contents] : c.files) write(name, contents);
        Outcome outcome = run(c.arguments);
        // EXPECT rather than ASSERT, so one failing case does not hide the results of those after
        // it.
        EXPECT_EQ(outcome.status, c.status) << outcome.description << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
    }
}

// Starts the game by fork and exec instead of `run`, so that the process id belongs to the game
// itself and the signal does not go to a shell or to `timeout`. No `--frames` is given: the
// interrupt is what should end the run.
TEST_F(BadInput, CtrlCEndsAHeadlessRunWithItsDump) {
    write("s.json", scene(box("")));
    // Built before the fork and kept alive until execv, because `argv` below holds pointers into
    // these strings.
    std::vector<std::string> arguments = resolved({"--scene", "@s.json", "--dump", "@dump.json"});
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not leave this block, or a second copy of the test program would carry on
    // with the tests. If execv fails, `_exit` ends the child with 127 without running the exit
    // handlers it inherited.
    if (child == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        // execv takes pointers to non-const characters, hence the cast. The first entry is the
        // program's own name by convention.
        std::vector<char*> argv{const_cast<char*>(TARNEL_BINARY)};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(TARNEL_BINARY, argv.data());
        ::_exit(127);
    }
    // Bounded waits only guard against a hang; they decide no outcome.
    auto waitFor = [](auto condition) {
        // 12000 waits of 10 ms make about 120 seconds, the same bound `run` gives `timeout`. The
        // condition is tested before each sleep, so one that already holds costs no wait.
        for (int i = 0; i < 12000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // Waits for the log to show that the scene is up, so the signal meets a running game and not
    // one still starting. Until the log exists, it reads as empty and the wait goes on.
    bool running =
        waitFor([&] { return Files::read(path("log.txt")).value_or("").find("Scene activated") != std::string::npos; });
    // EXPECT, so that the test goes on to signal and reap the child even when the scene did not
    // start.
    EXPECT_TRUE(running) << "the run never started its scene";
    ::kill(child, SIGINT);
    int raw = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs and its id once it has ended.
    // That call also reaps the child and fills `raw`; waitFor stops there, so the child is not
    // waited for twice.
    bool ended = waitFor([&] { return ::waitpid(child, &raw, WNOHANG) == child; });
    // SIGKILL cannot be caught, so the blocking wait that follows comes to an end. This stands
    // before the assertion so that a failed test leaves no process behind.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &raw, 0);
    }
    ASSERT_TRUE(ended) << "Ctrl-C did not end the run";
    // WEXITSTATUS has a meaning only after a normal exit. Dying of SIGINT, its default effect,
    // would fail here.
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_NE(Files::read(path("log.txt")).value_or("").find("Interrupted; the run ends"), std::string::npos);
    // The dump must name the scene's one object, which shows that it was written with the scene's
    // contents although the run was cut short.
    EXPECT_NE(Files::read(path("dump.json")).value_or("").find("\"Box\""), std::string::npos);
}
