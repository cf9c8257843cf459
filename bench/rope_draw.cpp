// Drawing preparation for 100 ropes of 40 links in one frame: each rope's
// points collected, smoothed and handed to its line. Aim: under 1 ms, and
// no heap allocation per frame once the buffers have grown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"
#include "rope/RopeRenderer.h"

namespace {
bool countAllocations = false;
size_t allocations = 0;
}  // namespace

// Counting replacements of the global allocation functions; they pair
// malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void DrawHundredFortyLinkRopes(benchmark::State& state) {
    registerAllComponents();
    EngineOptions options;
    options.headless = true;
    Engine engine(options);
    engine.log().setEcho(false);
    auto scene = std::filesystem::temp_directory_path() / "tarnel_bench_rope_draw_scene.json";
    std::ofstream(scene) << R"({"scene": "Bench", "objects": []})";
    engine.scenes().loadFileNow(scene.string());

    auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
    manager.dencity = 0.25f;
    manager.ropeChainPrefab = Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/chain_link.json"))};
    manager.ropeRendererPrefab = Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/rope_renderer.json"))};

    std::vector<Tarnel::Rope*> ropes;
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>(i) * 0.5f;
        GameObject& pin = GameObject::Create("Pin");
        pin.setTag("Node");
        pin.transform().setPosition({x, 9.75f, 0});
        GameObject& end = GameObject::Create("End");
        end.setTag("Node");
        end.transform().setPosition({x, 0, 0});
        auto& rope = GameObject::Create("Rope").AddComponent<Tarnel::Rope>();
        rope.Generate(pin, end);
        ropes.push_back(&rope);
    }
    // Bend the chains into waves so the smoother inserts curve points, as
    // in a swinging rope.
    for (Tarnel::Rope* rope : ropes) {
        const auto& list = rope->ChainList();
        for (size_t k = 1; k + 1 < list.size(); ++k) {
            Vector3 p = list[k]->transform().position();
            list[k]->transform().setPosition({p.x + 0.2f * std::sin(static_cast<float>(k) * 0.7f), p.y, 0});
        }
    }
    auto frame = [&] {
        for (Tarnel::Rope* rope : ropes) rope->Renderer()->DrawRope(rope->ChainList());
    };
    frame();  // warm: the buffers grow once

    size_t points = 0;
    for (auto _ : state) {
        allocations = 0;
        countAllocations = true;
        frame();
        countAllocations = false;
        if (allocations != 0) state.SkipWithError("drawing allocated on the heap after warming up");
    }
    for (Tarnel::Rope* rope : ropes) points += rope->ChainList().size();
    state.counters["ropes"] = static_cast<double>(ropes.size());
    state.counters["pointsIn"] = static_cast<double>(points);
}
BENCHMARK(DrawHundredFortyLinkRopes)->Unit(benchmark::kMicrosecond);
