// Cutting a 40-link rope, on a fresh rope (with its own pin and weight)
// every iteration, settled for 20 frames before the cut:
// - WholeCutOfFortyLinkRope: the cut and the frame after it (the old rope's
//   links destroyed, the two new ropes' colliders and hinges built, their
//   first physics step). Goal: under 0.5 ms.
// - CutCallOfFortyLinkRope: the cut call alone (both replacement ropes
//   generated: links, hinges, drawing parts, fade decision).
// Frames paint nothing, as in a headless run; drawing has its own benchmarks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "BenchEngine.h"
#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Presentation.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"

namespace {

Prefab prefab(Engine& engine, const char* path) {
    return Prefab{engine.assets().loadTemplate(engine.assets().resolve(path))};
}

struct CutBench {
    CutBench() {
        engine = Bench::headlessEngine();
        Bench::loadEmptyScene(*engine);
        engine->module<PresentationModule>().setPainting(false);
        auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
        manager.dencity = 0.25f;
        manager.ropeChainPrefab = prefab(*engine, "prefabs/chain_link.json");
        manager.ropeRendererPrefab = prefab(*engine, "prefabs/rope_renderer.json");
    }

    // A new pin, weight and rope, aged past the cut delay; returns the link to cut.
    Ref<GameObject> freshRope(benchmark::State& state) {
        GameObject& pin = GameObject::Create("Pin");
        pin.setTag("Node");
        pin.transform().setPosition({0, 9.75f, 0});
        GameObject& weight = GameObject::Create("Weight");
        weight.setTag("Solid");
        weight.AddComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
        rope = &GameObject::Create("Rope").AddComponent<Tarnel::Rope>();
        rope->Generate(pin, weight);
        if (rope->ChainList().size() != 42) state.SkipWithError("the rope should have 40 links");
        for (int frame = 0; frame < 20; ++frame) engine->tick(Engine::headlessFrameTime);
        if (!rope->CanBeCut()) state.SkipWithError("the rope is too young to cut");
        return rope->ChainList()[20];
    }

    // Everything but the rope builder goes before the next round.
    void clear() {
        for (GameObject* root : engine->scenes().roots()) {
            if (!root->GetComponent<Tarnel::RopeManager>()) Destroy(root);
        }
        engine->tick(Engine::headlessFrameTime);
    }

    std::unique_ptr<Engine> engine;
    Tarnel::Rope* rope = nullptr;
};

void WholeCutOfFortyLinkRope(benchmark::State& state) {
    CutBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        Ref<GameObject> link = bench.freshRope(state);
        state.ResumeTiming();
        bench.rope->Cut(link, {});
        bench.engine->tick(Engine::headlessFrameTime);
        state.PauseTiming();
        bench.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(WholeCutOfFortyLinkRope)->Unit(benchmark::kMicrosecond);

void CutCallOfFortyLinkRope(benchmark::State& state) {
    CutBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        Ref<GameObject> link = bench.freshRope(state);
        state.ResumeTiming();
        bench.rope->Cut(link, {});
        state.PauseTiming();
        bench.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(CutCallOfFortyLinkRope)->Unit(benchmark::kMicrosecond);

}  // namespace
