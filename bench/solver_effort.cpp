// What the solver's iterations buy: a load hangs from a pin on a 5-unit rope
// built from the game's templates, for each velocity/position iteration
// pair and each load a stage hangs (the character 1, a crate 2, the falling
// spikes 3, the bear 6, stage 4's stone block 20). After 3 s of settling:
//   stretch  the largest gap between neighbouring links over the spacing
//   sag      how far the load hangs below where the rope put it
//   wander   how far the load moves over the next second (jitter)
// and the time of one physics step of that little world. The project's
// iterations are chosen from these figures together with the stage replays
// (tools/solver_effort.py); see bench/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BenchEngine.h"
#include "app/lib/Registration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Presentation.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"

namespace {

void HangingLoad(benchmark::State& state) {
    auto owned = Bench::headlessEngine();
    Engine& engine = *owned;
    engine.settings().velocityIterations = static_cast<int>(state.range(0));
    engine.settings().positionIterations = static_cast<int>(state.range(1));
    const float mass = static_cast<float>(state.range(2));
    Bench::loadEmptyScene(engine);
    engine.module<PresentationModule>().setPainting(false);
    auto& manager = GameObject::Create("Ropes").AddComponent<Tarnel::RopeManager>();
    manager.dencity = 0.25f;
    AssetCache& assets = engine.assets();
    manager.ropeChainPrefab = Prefab{assets.loadTemplate(assets.resolve("prefabs/chain_link.json"))};
    manager.ropeRendererPrefab = Prefab{assets.loadTemplate(assets.resolve("prefabs/rope_renderer.json"))};

    GameObject& pin = GameObject::Create("Pin");
    pin.setTag("Node");
    pin.transform().setPosition({0, 5, 0});
    GameObject& load = GameObject::Create("Load");
    load.setTag("Solid");
    load.setLayer(LayerMask::NameToLayer("Props"));
    auto& body = load.AddComponent<Rigidbody2D>();
    body.setMass(mass);
    body.setFixedRotation(true);
    load.AddComponent<BoxCollider2D>().setSize({0.6f, 1.0f});
    auto& rope = GameObject::Create("Rope").AddComponent<Tarnel::Rope>();
    rope.Generate(pin, load);

    const float step = engine.fixedDeltaTime();
    for (int i = 0; i < static_cast<int>(3.0f / step); ++i) engine.tick(step);
    const auto& list = rope.ChainList();
    const auto& positions = *rope.ChainPositions();
    const float spacing = Vector3::Distance(positions[0], positions[1]);
    auto stretch = [&] {
        float worst = 0;
        for (size_t i = 2; i + 1 < list.size(); ++i)
            worst = std::max(
                worst,
                Vector3::Distance(list[i - 1]->transform().position(), list[i]->transform().position()) / spacing);
        return worst;
    };
    float worstStretch = stretch();
    float sag = -load.transform().position().y;
    Vector2 lo = load.transform().position().xy(), hi = lo;
    for (int i = 0; i < static_cast<int>(1.0f / step); ++i) {
        engine.tick(step);
        Vector2 p = load.transform().position().xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        worstStretch = std::max(worstStretch, stretch());
    }
    PhysicsWorld& physics = engine.module<PhysicsWorld>();
    for (auto _ : state) physics.step(step);
    state.counters["stretch"] = worstStretch;
    state.counters["sag"] = sag;
    state.counters["wander"] = (hi - lo).magnitude();
}

void SolverPairs(benchmark::internal::Benchmark* b) {
    const int pairs[][2] = {{30, 10}, {30, 6}, {30, 4}, {25, 6}, {25, 4}, {23, 6}, {20, 8}, {15, 6}, {10, 4}, {8, 3}};
    for (const auto& pair : pairs) {
        for (int mass : {1, 2, 3, 6, 20}) b->Args({pair[0], pair[1], mass});
    }
    b->ArgNames({"velocity", "position", "mass"});
}
BENCHMARK(HangingLoad)->Apply(SolverPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
