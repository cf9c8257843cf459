// The 5,000-object scene with physics (SyntheticScene.h) read and built,
// against two floors:
// - whole processes, by CPU (user + sys from wait4): this program loading
//   the scene in a headless engine, less the same program loading an empty
//   scene; against a process that reads the file and parses it into a
//   nlohmann-json tree, less one that only reads the file. Run in turns.
// - one process, by CPU: the engine's load against simdjson's parse of the
//   same text, walked into Box2D bodies, boxes and hinges made directly.
//   Run in turns.
// Prints medians; `bench_scene_load` with no arguments runs it all.
#include <box2d/box2d.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "BenchEngine.h"
#include "SyntheticScene.h"
#include "app/lib/Registration.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace {
// The process clock counts CPU time of this process's threads, not time spent waiting or the CPU
// of child processes. Only the difference of two readings is used.
double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Takes a copy, so sorting leaves the caller's list in run order. An even count gives the upper of
// the two middle values: with 4 values it is index 2. The list must hold at least one.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The floor's own build: bodies, boxes and hinges as the scene says, read
// field by field from simdjson's parse.
struct FloorBuild {
    b2World world{b2Vec2(0, -9.81f)};
    size_t bodies = 0;
};

// Keeps the first two numbers. Further ones are read and dropped, missing ones stay 0.
b2Vec2 vec(simdjson::dom::array value) {
    float xy[2] = {0, 0};
    int i = 0;
    for (double n : value) {
        if (i < 2) xy[i] = static_cast<float>(n);
        ++i;
    }
    return {xy[0], xy[1]};
}

// simdjson's DOM: its parse picks the machine's fastest kernel at run time.
size_t floorLoad(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
    using namespace simdjson;
    // A hinge noted down while its link is read and made later. The body belongs to the world, and
    // the name is a view into the parser's document, so both hold only until this call ends or the
    // parser parses again.
    struct Hinge {
        b2Body* body;
        std::string_view connected;
        b2Vec2 anchor, connectedAnchor;
    };
    // The world is local, so tearing it down on return is part of the time the caller measures.
    FloorBuild build;
    dom::element doc = parser.parse(text);
    std::unordered_map<std::string_view, b2Body*> ids;
    std::vector<Hinge> hinges;
    // A default definition gives a static body at the origin, so a hinge tied to it has its
    // connected anchor in world coordinates.
    b2BodyDef groundDef;
    b2Body* ground = build.world.CreateBody(&groundDef);
    for (dom::object rope : doc["objects"].get_array()) {
        b2Vec2 ropeAt(0, 0);
        for (auto [key, value] : rope) {
            // Fields are handled in file order, so a rope's position has to come before its
            // children. Links read earlier would be placed around (0, 0).
            if (key == "position") ropeAt = vec(value);
            if (key != "children") continue;
            for (dom::object link : value.get_array()) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                std::string_view id;
                float mass = 1, linear = 0, angular = 0;
                b2Vec2 size(1, 1);
                Hinge hinge{nullptr, {}, {}, {}};
                for (auto [name, part] : link) {
                    if (name == "id") id = part.get_string();
                    // A link's position is relative to its rope: a rope at (2, 3) and a link at
                    // (0, -1) give a body at (2, 2).
                    if (name == "position") def.position = ropeAt + vec(part);
                    if (name != "components") continue;
                    for (dom::object component : part.get_array()) {
                        // Fields are matched by name alone, whatever component they stand in. If a
                        // name occurs twice in one link, the last value counts.
                        for (auto [k, f] : component) {
                            if (k == "mass") mass = static_cast<float>(double(f));
                            else if (k == "linearDrag") linear = static_cast<float>(double(f));
                            else if (k == "angularDrag") angular = static_cast<float>(double(f));
                            else if (k == "size") size = vec(f);
                            else if (k == "anchor") hinge.anchor = vec(f);
                            else if (k == "connectedAnchor") hinge.connectedAnchor = vec(f);
                            else if (k == "connectedBody") hinge.connected = std::string_view(f).substr(1);
                        }
                    }
                }
                def.linearDamping = linear;
                def.angularDamping = angular;
                b2Body* body = build.world.CreateBody(&def);
                b2PolygonShape box;
                // Box2D takes half extents here.
                box.SetAsBox(size.x / 2, size.y / 2);
                b2FixtureDef fixture;
                fixture.shape = &box;
                // Box2D derives mass from density times area, so the division gives the body the
                // mass the scene asks for: mass 2 on a 0.5 x 0.4 box is density 10, and 10 x 0.2
                // is 2 again.
                fixture.density = mass / (size.x * size.y);
                body->CreateFixture(&fixture);
                ids[id] = body;
                hinge.body = body;
                hinges.push_back(hinge);
                ++build.bodies;
            }
        }
    }
    // Hinges wait until every body exists, since a link may name one that comes later in the file.
    // An empty or unknown name falls back to the ground body.
    for (const Hinge& h : hinges) {
        b2RevoluteJointDef def;
        auto found = h.connected.empty() ? ids.end() : ids.find(h.connected);
        def.bodyA = found == ids.end() ? ground : found->second;
        def.bodyB = h.body;
        // Body A is the connected body, so the anchors swap sides along with the bodies.
        def.localAnchorA = h.connectedAnchor;
        def.localAnchorB = h.anchor;
        build.world.CreateJoint(&def);
    }
    return build.bodies;
}

// Runs the command as a fresh process and returns its user plus system CPU in milliseconds.
// Startup and exit are included, which is why the caller subtracts a baseline run. A child that
// fails ends the whole benchmark, as its time would mean nothing.
double childCpuMs(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", args[1].c_str(), args[2].c_str());
        std::exit(1);
    }
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The result becomes the exit status, so an empty file or a null tree counts as failure. Any mode
// other than the two named loads the scene, and the engine's teardown on return is in the measured
// CPU.
int child(const std::string& mode, const std::string& file) {
    if (mode == "read") return readDataText(file).empty();
    if (mode == "tree") return nlohmann::json::parse(readDataText(file)).is_null();
    auto engine = Bench::headlessEngine();
    engine->scenes().loadFileNow(file);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Must come first: a child started by childCpuMs does its one job here instead of running the
    // benchmark again.
    if (argc == 4 && std::string(argv[1]) == "--child") return child(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string folder =
        std::filesystem::temp_directory_path() / ("tarnel-scene-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string scene = folder + "/5000.json", empty = folder + "/empty.json";
    const std::string text = ropeLinksSceneText();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // child opens it.
    std::ofstream(scene) << text;
    std::ofstream(empty) << R"({"scene": "Empty", "objects": []})";

    std::vector<double> load, loadBase, tree, treeBase;
    // Taking turns spreads any drift in machine speed over all four lists.
    for (int i = 0; i < rounds; ++i) {
        load.push_back(childCpuMs({self, "--child", "load", scene}));
        tree.push_back(childCpuMs({self, "--child", "tree", scene}));
        loadBase.push_back(childCpuMs({self, "--child", "load", empty}));
        treeBase.push_back(childCpuMs({self, "--child", "read", scene}));
    }
    double gameProcess = median(load) - median(loadBase), treeProcess = median(tree) - median(treeBase);
    std::printf(
        "whole processes (median of %d, CPU): load %.1f ms - empty scene %.1f ms = %.1f ms; "
        "tree parse %.1f ms - file read %.1f ms = %.1f ms; ratio %.2f (goal <= 0.75)\n",
        rounds, median(load), median(loadBase), gameProcess, median(tree), median(treeBase), treeProcess,
        gameProcess / treeProcess);
    std::fflush(stdout);

    auto engine = Bench::headlessEngine();
    // simdjson reads past the end of the text, so it needs this padded copy. The copy is made
    // once, outside the timing, and the parser is reused between rounds.
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    std::vector<double> game, floor;
    for (int i = 0; i < rounds; ++i) {
        // Swapping in the empty scene first keeps the unloading of the last round's objects out of
        // the timed load.
        engine->scenes().loadFileNow(empty);
        engine->tick(Engine::headlessFrameTime);
        double start = cpuMs();
        engine->scenes().loadFileNow(scene);
        game.push_back(cpuMs() - start);
        start = cpuMs();
        size_t bodies = floorLoad(parser, padded);
        floor.push_back(cpuMs() - start);
        // The ratio only compares like with like if the floor built a body for each of the 5,000
        // links.
        if (bodies != 5000) return 1;
    }
    std::printf(
        "one process (median of %d, CPU): load %.2f ms; simdjson parse, walk and Box2D build %.2f ms; "
        "ratio %.2f (goal <= 2)\n",
        rounds, median(game), median(floor), median(game) / median(floor));
    std::filesystem::remove_all(folder);
    return 0;
}
