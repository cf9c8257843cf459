// One headless frame of each stage (1 to 4 for comparison, then the hazard
// and prop stages), as it stands after a
// second of play with every rope still hanging (the most links the stage
// ever has) and every hazard watching: cannon and guillotine rays, the
// bear's sight, movers and the rotating bar.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/lib/Registration.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Presentation.h"

namespace {

struct Stage {
    explicit Stage(int number) {
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        engine = std::make_unique<Engine>(options);
        engine->log().setEcho(false);
        // As a headless run: only a frame that a screenshot needs is painted.
        engine->module<PresentationModule>().setPainting(false);
        engine->scenes().loadFileNow(std::string(TARNEL_DEFAULT_ASSETS) + "/scenes/stage" + std::to_string(number) +
                                     ".json");
        for (int i = 0; i < 60; ++i) engine->tick(Engine::headlessFrameTime);
    }
    std::unique_ptr<Engine> engine;
};

void HazardStageFrame(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    for (auto _ : state) stage.engine->tick(Engine::headlessFrameTime);
}
BENCHMARK(HazardStageFrame)->DenseRange(1, 13)->Unit(benchmark::kMicrosecond);

}  // namespace
