// One frame over 5,000 objects of which 100 have an Update. The run time's
// overhead is the frame's time minus that of the 100 Update calls made
// directly (the DirectUpdateCalls benchmark).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/lib/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
// Times an engine frame over a mostly idle scene, and the same Update calls without the engine, so
// the two can be subtracted. Both benchmarks share one lazily built world, whose list of ticking
// components gives the second benchmark exactly the objects that the frame updates.
class Ticking : public Behaviour {
public:
    void Update() override { benchmark::DoNotOptimize(++count); }
    int count = 0;
};

// Awake only, like most gameplay data holders: never visited per frame.
class Quiet : public Behaviour {
public:
    void Awake() override { ++woken; }
    int woken = 0;
};

class Plain : public Component {
public:
    float value = 0;
};

// Of the 5,000 objects, every 50th gets a Ticking (100 in all). The other 4,900 get a Plain, and
// those whose index divides by 3 also get a Quiet: object 3 has both, object 150 only a Ticking.
struct World {
    World() {
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        engine = std::make_unique<Engine>(options);
        engine->log().setEcho(false);
        std::string empty = (std::filesystem::temp_directory_path() / "tarnel-bench-frame.json").string();
        std::ofstream(empty) << R"({"scene": "Frame", "objects": []})";
        engine->scenes().loadFileNow(empty);
        for (int i = 0; i < 5000; ++i) {
            GameObject& object = GameObject::Create("Object " + std::to_string(i));
            if (i % 50 == 0) {
                ticking.push_back(&object.AddComponent<Ticking>());
            } else {
                object.AddComponent<Plain>();
                if (i % 3 == 0) object.AddComponent<Quiet>();
            }
        }
        engine->tick(Engine::headlessFrameTime);  // Start runs once
    }
    std::unique_ptr<Engine> engine;
    std::vector<Ticking*> ticking;
};

// Built on the first call, which both benchmarks make before their timed loop, and kept until the
// program exits.
World& world() {
    static World instance;
    return instance;
}

void FrameOf5000With100Updates(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.engine->tick(Engine::headlessFrameTime);
    state.counters["updating"] = static_cast<double>(w.ticking.size());
}
BENCHMARK(FrameOf5000With100Updates)->Unit(benchmark::kMicrosecond);

void DirectUpdateCalls(benchmark::State& state) {
    World& w = world();
    // Base-class pointers keep these calls virtual.
    std::vector<Behaviour*> behaviours(w.ticking.begin(), w.ticking.end());
    for (auto _ : state) {
        for (Behaviour* behaviour : behaviours) behaviour->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DirectUpdateCalls)->Unit(benchmark::kMicrosecond);
}  // namespace
