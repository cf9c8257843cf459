// Curve smoothing as the rope drawing uses it (three curves per rope, every
// frame) and a frame of animators driving placement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "BenchEngine.h"
#include "app/lib/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Curve.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// Each iteration builds its three curves anew, so adding keys is timed along with smoothing and
// sampling; the key values are worked out once beforehand.
static void SmoothThirtyLinkRope(benchmark::State& state) {
    std::vector<float> values;
    for (int i = 0; i < 32; ++i) values.push_back(std::sin(static_cast<float>(i) * 0.3f) * 2.0f);
    for (auto _ : state) {
        float sum = 0;
        for (int axis = 0; axis < 3; ++axis) {
            Curve curve;
            for (size_t i = 0; i < values.size(); ++i)
                curve.AddKey(static_cast<float>(i), values[i] + static_cast<float>(axis));
            // A separate pass after the last AddKey, so every inner key has both neighbours in
            // place when it is smoothed.
            for (int i = 0; i < curve.length(); ++i) curve.SmoothTangents(i, 0);
            // Stopping one key early keeps samples inside the curve: 32 keys give 31 spans, each
            // read at 1/6 to 5/6, so 155 samples a curve and 465 an iteration.
            for (int i = 0; i + 1 < curve.length(); ++i) {
                for (int s = 1; s < 6; ++s) sum += curve.Evaluate(static_cast<float>(i) + static_cast<float>(s) / 6.0f);
            }
        }
        // Without a use of the sum the compiler could drop the evaluations.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SmoothThirtyLinkRope);

static void HundredCharacterAnimators(benchmark::State& state) {
    auto owned = Bench::headlessEngine();
    Engine& engine = *owned;
    Bench::loadEmptyScene(engine);
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        GameObject& root = GameObject::Create("Player");
        GameObject& visual = GameObject::Create("Visual");
        visual.transform().SetParent(&root.transform());
        auto& animator = root.AddComponent<Animator>();
        animator.setController("animations/character.json");
        animator.SetBool("Grounded", true);
        animator.SetFloat("MoveSpeed", 5);
        animators.push_back(&animator);
    }
    for (auto _ : state) {
        // Called directly rather than through an engine tick, so the rest of a frame stays out of
        // the figure. Animators are not reset between iterations.
        for (Animator* animator : animators) animator->Advance(1.0f / 60.0f);
    }
}
BENCHMARK(HundredCharacterAnimators);
