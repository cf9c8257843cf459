// Reading and building a scene of 5,000 objects: 100 ropes of 50 links, each
// link with a designer component that refers to the link before it; and the
// same ropes with physics (a body, a box and a hinge to the link before on
// each of the 5,000 links), read and built, then its first physics step.
// Goals with physics: read and built under 50 ms, first step under 5 ms.
// Also the shipped data: every asset file parsed, and stages read and
// checked, then loaded whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SyntheticScene.h"
#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
class BenchLink : public Behaviour {
public:
    float length = 0.25f;
    int index = 0;
    Vector2 anchor;
    Ref<BenchLink> previous;
    void Awake() override { ++awoken; }
    static inline int awoken = 0;
};

class BenchRope : public Component {
public:
    float dencity = 0.25f;
    Color tint;
};

constexpr int ropes = 100;

// One name per process: benchmarks running side by side must not read a
// file another one is writing.
std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            std::string("tarnel-bench-").append(std::to_string(::getpid())).append("-").append(name))
        .string();
}
constexpr int linksPerRope = 49;  // plus the rope's own object: 5,000 in all

std::string writeScene() {
    ComponentRegistry::instance()
        .add<BenchLink>("BenchLink")
        .field("length", &BenchLink::length)
        .field("index", &BenchLink::index)
        .field("anchor", &BenchLink::anchor)
        .field("previous", &BenchLink::previous);
    ComponentRegistry::instance()
        .add<BenchRope>("BenchRope")
        .field("dencity", &BenchRope::dencity)
        .field("tint", &BenchRope::tint);

    nlohmann::json objects = nlohmann::json::array();
    for (int r = 0; r < ropes; ++r) {
        nlohmann::json children = nlohmann::json::array();
        for (int l = 0; l < linksPerRope; ++l) {
            nlohmann::json link = {{"type", "BenchLink"}, {"length", 0.25}, {"index", l}, {"anchor", {0, -0.125}}};
            std::string id = std::string("r").append(std::to_string(r)).append("l").append(std::to_string(l));
            if (l > 0)
                link["previous"] =
                    std::string("#r").append(std::to_string(r)).append("l").append(std::to_string(l - 1));
            children.push_back({{"id", id},
                                {"name", "Chain(Clone)"},
                                {"tag", "Chain"},
                                {"position", {0, -0.25 * l, 0}},
                                {"components", {link}}});
        }
        objects.push_back({{"name", std::string("Rope ").append(std::to_string(r))},
                           {"position", {r * 0.1, 5}},
                           {"components", {{{"type", "BenchRope"}, {"dencity", 0.25}, {"tint", "#ff8800"}}}},
                           {"children", children}});
    }
    std::string path = scratchFile("5000.json");
    std::ofstream(path) << nlohmann::json{{"scene", "Bench"}, {"objects", objects}}.dump(1);
    return path;
}

std::string writePhysicsScene() {
    std::string path = scratchFile("5000-physics.json");
    std::ofstream(path) << ropeLinksSceneText(ropes, 50);
    return path;
}

struct Setup {
    Setup() {
        registerAllComponents();
        file = writeScene();
        physicsFile = writePhysicsScene();
        empty = scratchFile("empty.json");
        std::ofstream(empty) << R"({"scene": "Empty", "objects": []})";
        EngineOptions options;
        options.headless = true;
        engine = std::make_unique<Engine>(options);
        engine->log().setEcho(false);
    }
    ~Setup() {
        std::error_code ignored;
        for (const std::string* path : {&file, &physicsFile, &empty}) std::filesystem::remove(*path, ignored);
    }
    std::string file;
    std::string physicsFile;
    std::string empty;
    std::unique_ptr<Engine> engine;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

// The whole of it: read the JSON, check every field, build, wake.
void ReadAndBuildScene(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        state.ResumeTiming();
        s.engine->scenes().loadFileNow(s.file);
    }
    state.counters["objects"] =
        static_cast<double>(s.engine->scenes().activeScene()->roots().size() * (linksPerRope + 1));
}
BENCHMARK(ReadAndBuildScene)->Unit(benchmark::kMillisecond);

// The two halves apart: reading and checking, then building.
void ReadAndCheckOnly(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(s.engine->assets().loadScene(s.file));
}
BENCHMARK(ReadAndCheckOnly)->Unit(benchmark::kMillisecond);

// The floor set by the text: read and parse the file, drop the values.
void ParseJsonOnly(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(readDataFile(s.file));
}
BENCHMARK(ParseJsonOnly)->Unit(benchmark::kMillisecond);

void BuildOnly(benchmark::State& state) {
    Setup& s = setup();
    auto asset = s.engine->assets().loadScene(s.file);
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        auto scene = std::make_unique<Scene>("Bench", -1, s.file);
        state.ResumeTiming();
        buildScene(*asset, *scene);
        state.PauseTiming();
        for (auto& root : scene->roots()) Destroy(root.get());
        s.engine->flushDestruction();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildOnly)->Unit(benchmark::kMillisecond);
// With physics: read, check, build and wake (bodies, boxes and hinges made).
void ReadAndBuildSceneWithPhysics(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        s.engine->tick(Engine::headlessFrameTime);
        state.ResumeTiming();
        s.engine->scenes().loadFileNow(s.physicsFile);
    }
    state.counters["bodies"] = s.engine->module<PhysicsWorld>().bodyCount();
}
BENCHMARK(ReadAndBuildSceneWithPhysics)->Unit(benchmark::kMillisecond);

// The frame after that build: its first physics step with every link in.
void FirstStepOfSceneWithPhysics(benchmark::State& state) {
    Setup& s = setup();
    int joints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        s.engine->tick(Engine::headlessFrameTime);
        s.engine->scenes().loadFileNow(s.physicsFile);
        state.ResumeTiming();
        s.engine->tick(s.engine->fixedDeltaTime());  // one physics step
        state.PauseTiming();
        joints = s.engine->module<PhysicsWorld>().jointCount();
        state.ResumeTiming();
    }
    state.counters["hinges"] = joints;
}
BENCHMARK(FirstStepOfSceneWithPhysics)->Unit(benchmark::kMillisecond);

std::vector<std::string> shippedDataFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(setup().engine->assetsDir())) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
    return files;
}

// Every data file the game ships, parsed (not checked or built).
void ParseEveryAssetFile(benchmark::State& state) {
    std::vector<std::string> files = shippedDataFiles();
    for (auto _ : state) {
        for (const std::string& file : files) benchmark::DoNotOptimize(readDataFile(file));
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(ParseEveryAssetFile)->Unit(benchmark::kMillisecond);

// The largest shipped stage and the main menu: read and checked only, then
// loaded whole (read, checked, built, woken) into the running engine.
const char* const shippedScenes[] = {"scenes/stage3.json", "scenes/main_menu.json"};

void ReadAndCheckShippedScene(benchmark::State& state) {
    Setup& s = setup();
    std::string path = s.engine->assetPath(shippedScenes[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(s.engine->assets().loadScene(path));
    state.SetLabel(shippedScenes[state.range(0)]);
}
BENCHMARK(ReadAndCheckShippedScene)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void LoadShippedScene(benchmark::State& state) {
    Setup& s = setup();
    std::string path = s.engine->assetPath(shippedScenes[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        s.engine->tick(Engine::headlessFrameTime);
        state.ResumeTiming();
        s.engine->scenes().loadFileNow(path);
    }
    state.SetLabel(shippedScenes[state.range(0)]);
}
BENCHMARK(LoadShippedScene)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
}  // namespace
