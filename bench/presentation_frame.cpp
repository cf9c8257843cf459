// One drawn frame of the 720 x 1280 picture in SDL's software renderer:
// 100 lines of 100 points each (hanging, swinging ropes with width and
// colour blends) and 200 sprites (a third of them turned), sorted and drawn
// with the main camera. Target: under 8 ms on one core. The "triangles"
// counter shows what the strips came to (a quad counts two) after points
// that change the strip by less than a third of a pixel were left out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchEngine.h"
#include "app/lib/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/SpriteRenderer.h"

namespace {
struct FrameScene {
    std::unique_ptr<Engine> engine;

    explicit FrameScene(bool withSprites = true, bool withLines = true, bool translucentLines = false) {
        engine = Bench::headlessEngine();
        Bench::loadEmptyScene(*engine);

        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.transform().setPosition({0, 0, -10});
        cameraObject.AddComponent<Camera>().orthographicSize = 5;

        auto crate = Sprite::Load(engine->assetPath("sprites/crate.json"));
        auto ball = Sprite::Load(engine->assetPath("sprites/ball.json"));
        for (int i = 0; withSprites && i < 200; ++i) {
            GameObject& object = GameObject::Create("Sprite");
            float x = -2.6f + (i % 10) * 0.58f;
            float y = -4.6f + (i / 10) * 0.48f;
            object.transform().setPosition({x, y, 0});
            object.transform().setLocalScale({0.55f, 0.55f, 1});
            if (i % 3 == 0) object.transform().setRotation(static_cast<float>(i * 7 % 90));
            SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
            renderer.sprite = i % 2 ? crate : ball;
            renderer.sortingOrder = i % 4;
        }
        for (int line = 0; withLines && line < 100; ++line) {
            LineRenderer& renderer = GameObject::Create("Line").AddComponent<LineRenderer>();
            renderer.startWidth = 0.12f;
            renderer.endWidth = 0.06f;
            renderer.startColor = {0.35f, 0.23f, 0.11f, 1};
            renderer.endColor = {0.9f, 0.9f, 0.9f, translucentLines ? 0.8f : 1.0f};
            renderer.sortingOrder = 3;
            // A rope hanging between two pins and swinging a little: a sag
            // with a sideways bend, sampled at 100 points like a smoothed rope.
            std::vector<Vector3> points;
            float top = 4.8f - line * 0.09f;
            float sag = 1.0f + (line % 7) * 0.25f;
            float bend = 0.3f * std::sin(line * 0.7f);
            for (int p = 0; p < 100; ++p) {
                float t = p / 99.0f;
                float x = -2.7f + 5.4f * t + bend * std::sin(t * Mathf::PI * 2);
                points.push_back({x, top - sag * 4 * t * (1 - t) + 0.4f * (t - 0.5f) * std::sin(line * 1.3f), 0});
            }
            renderer.SetPositions(points);
        }
        engine->tick(Engine::headlessFrameTime);  // uploads the sprite textures
    }
};

void BM_PresentationFrame(benchmark::State& state) {
    FrameScene scene(state.range(0) & 1, state.range(0) & 2, state.range(0) & 4);
    auto& module = scene.engine->module<PresentationModule>();
    for (auto _ : state) {
        module.draw();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(module.lastFrameTriangles());
}
// Argument bits: 1 sprites, 2 lines, 4 lines fading out (blended). 3 is the
// target case; 7 shows the price of a hundred ropes fading at once.
BENCHMARK(BM_PresentationFrame)->Arg(3)->Arg(1)->Arg(2)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole frame step, with the engine's bookkeeping around the drawing.
void BM_PresentationEngineTick(benchmark::State& state) {
    FrameScene scene;
    for (auto _ : state) scene.engine->tick(Engine::headlessFrameTime);
}
BENCHMARK(BM_PresentationEngineTick)->Unit(benchmark::kMillisecond);
}  // namespace
