// A cut of a 40-link rope: both replacement ropes generated (links, joints,
// drawing components, fade decision), the old rope left for the end of the
// frame. Aim: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"

namespace {

Prefab prefab(Engine& engine, const char* path) {
    return Prefab{engine.assets().loadTemplate(engine.assets().resolve(path))};
}

}  // namespace

static void CutFortyLinkRope(benchmark::State& state) {
    registerAllComponents();
    EngineOptions options;
    options.headless = true;
    Engine engine(options);
    engine.log().setEcho(false);
    auto scene = std::filesystem::temp_directory_path() / "tarnel_bench_rope_scene.json";
    std::ofstream(scene) << R"({"scene": "Bench", "objects": []})";
    engine.scenes().loadFileNow(scene.string());

    auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
    manager.dencity = 0.25f;
    manager.ropeChainPrefab = prefab(engine, "prefabs/chain_link.json");
    manager.ropeRendererPrefab = prefab(engine, "prefabs/rope_renderer.json");

    GameObject& pin = GameObject::Create("Pin");
    pin.setTag("Node");
    pin.transform().setPosition({0, 9.75f, 0});
    GameObject& weight = GameObject::Create("Weight");
    weight.setTag("Solid");
    weight.AddComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);

    for (auto _ : state) {
        state.PauseTiming();
        auto& rope = GameObject::Create("Rope").AddComponent<Tarnel::Rope>();
        rope.Generate(pin, weight);
        if (rope.ChainList().size() != 42) state.SkipWithError("the rope should have 40 links");
        Ref<GameObject> link = rope.ChainList()[20];
        for (int frame = 0; frame < 20; ++frame) engine.tick(Engine::headlessFrameTime);
        state.ResumeTiming();

        rope.Cut(link, {});

        state.PauseTiming();
        // The pieces and the old rope go before the next round.
        for (GameObject* root : engine.scenes().roots()) {
            if (root->GetComponent<Tarnel::Rope>()) Destroy(root);
        }
        engine.tick(Engine::headlessFrameTime);
        state.ResumeTiming();
    }
}
BENCHMARK(CutFortyLinkRope)->Unit(benchmark::kMicrosecond);
