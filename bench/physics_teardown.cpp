// Loading and unloading a scene of one dynamic body with a box collider on
// each of its N children: both steps should grow with N, not with its
// square. Unloading is the next scene loading in its place, which destroys
// the old one's objects outright. (N colliders on the body's own object are
// refused past 256 components, see docs/limits.md.)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BenchEngine.h"
#include "platform/core/DataFile.h"

namespace {

std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tarnel-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

nlohmann::json box(int i) {
    return {{"type", "BoxCollider2D"}, {"size", {0.1, 0.1}}, {"offset", {(i % 100) * 0.1, (i / 100) * 0.1}}};
}

std::string writeScene(int colliders) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < colliders; ++i) children.push_back({{"name", "Piece"}, {"components", {box(i)}}});
    nlohmann::json body = {{"name", "Body"}, {"components", {{{"type", "Rigidbody2D"}}}}, {"children", children}};
    std::string path = scratchFile(std::to_string(colliders) + "-colliders.json");
    std::ofstream(path) << nlohmann::json{{"scene", "Bench Colliders"}, {"objects", {body}}}.dump();
    return path;
}

struct Setup {
    Setup() : engine(Bench::headlessEngine()) {
        empty = scratchFile("teardown-empty.json");
        std::ofstream(empty) << R"({"scene": "Empty", "objects": []})";
    }
    ~Setup() {
        std::error_code ignored;
        std::filesystem::remove(empty, ignored);
    }
    std::unique_ptr<Engine> engine;
    std::string empty;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void LoadColliders(benchmark::State& state) {
    Setup& s = setup();
    std::string file = writeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(s.empty);
        state.ResumeTiming();
        s.engine->scenes().loadFileNow(file);
        s.engine->tick(Engine::headlessFrameTime);  // the fixtures are made in the frame
    }
    s.engine->scenes().loadFileNow(s.empty);
    std::filesystem::remove(file);
}

void UnloadColliders(benchmark::State& state) {
    Setup& s = setup();
    std::string file = writeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->scenes().loadFileNow(file);
        s.engine->tick(Engine::headlessFrameTime);
        state.ResumeTiming();
        s.engine->scenes().loadFileNow(s.empty);
    }
    std::filesystem::remove(file);
}

BENCHMARK(LoadColliders)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UnloadColliders)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
