// Drawing preparation for 100 ropes of 40 links in one frame: each rope's
// points collected, smoothed and handed to its line. Aim: under 1 ms, and
// no heap allocation per frame once the buffers have grown.
// TwoHundredRopesDrawn: whole painted frames (physics, smoothing, drawing in
// the 720 x 1280 picture) of 200 swinging ropes built from the game's
// templates; counters give the 95th percentile and worst frame. Goal: p95
// under 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "BenchEngine.h"
#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Presentation.h"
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
    auto owned = Bench::headlessEngine();
    Engine& engine = *owned;
    Bench::loadEmptyScene(engine);

    auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
    manager.dencity = 0.25f;
    manager.ropeChainPrefab = Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/chain_link.json"))};
    manager.ropeRendererPrefab =
        Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/rope_renderer.json"))};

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

static void TwoHundredRopesDrawn(benchmark::State& state) {
    auto owned = Bench::headlessEngine();
    Engine& engine = *owned;
    Bench::loadEmptyScene(engine);
    // Argument 0: the same frames painting nothing, to show the drawing's share.
    engine.module<PresentationModule>().setPainting(state.range(0) != 0);
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().orthographicSize = 5;

    auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
    manager.dencity = 0.25f;
    manager.ropeChainPrefab = Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/chain_link.json"))};
    manager.ropeRendererPrefab =
        Prefab{engine.assets().loadTemplate(engine.assets().resolve("prefabs/rope_renderer.json"))};
    // Pins along the top of the screen, each rope slanted so it swings
    // across the picture; every other rope ends at a second pin lower down.
    for (int i = 0; i < 200; ++i) {
        float x = -2.8f + static_cast<float>(i % 50) * 0.112f;
        float y = 4.8f - static_cast<float>(i / 50) * 0.3f;
        GameObject& pin = GameObject::Create("Pin");
        pin.setTag("Node");
        pin.transform().setPosition({x, y, 0});
        GameObject& end = GameObject::Create("End");
        end.transform().setPosition({x + (i % 2 ? 1.5f : -2.0f), y - 6.0f, 0});
        if (i % 2) {
            end.setTag("Node");
        } else {
            end.setTag("Solid");
            end.AddComponent<Rigidbody2D>().setMass(1);
        }
        GameObject::Create("Rope").AddComponent<Tarnel::Rope>().Generate(pin, end);
    }
    for (int frame = 0; frame < 10; ++frame) engine.tick(Engine::headlessFrameTime);

    std::vector<double> frames;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.tick(Engine::headlessFrameTime);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
        state.counters["max_ms"] = frames.back();
    }
    state.counters["triangles"] = static_cast<double>(engine.module<PresentationModule>().lastFrameTriangles());
}
BENCHMARK(TwoHundredRopesDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);
