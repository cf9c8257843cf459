// The rope world, built twice: through our physics components (with the
// engine's frame, transform sync and contact delivery) and straight on a
// b2World. 100 ropes of 40 links hang from pins, laid out slanted so they
// swing; every 4th rope holds a heavier body; a floor catches what falls.
// Each run is 250 steps of 0.02 s from a fresh world (building is not
// timed). After the runs the program prints both times per step and their
// ratio; the physics layer should stay within 1.10 times raw Box2D.
//
// This file includes Box2D itself: the raw world is the yardstick.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
// Builds the same swinging ropes in two worlds, one of engine components and one of bare Box2D
// bodies, and times a fixed number of steps in each. Both constructors read the layout constants
// and helpers below, so a change there alters both sides alike. A shared template builds, steps
// and destroys a world for each run, with only the stepping timed. The reporter keeps the fastest
// time of each kind, from which main prints the ratio once all runs are over.
constexpr int ropeCount = 100;
constexpr int linksPerRope = 40;
constexpr int stepsPerRun = 250;
constexpr float stepTime = 0.02f;
constexpr float spacing = 0.25f;
constexpr Vector2 linkSize{0.1f, 0.25f};
constexpr float linkMass = 0.2f;
constexpr float weightRadius = 0.3f;
constexpr float weightMass = 2.0f;
constexpr float angularDrag = 0.05f;
constexpr float friction = 0.4f;
const Vector2 slant{std::sin(0.35f), -std::cos(0.35f)};  // 20 degrees off the vertical

Vector2 pinOf(int rope) { return {static_cast<float>(rope) * 2.0f, 20}; }
// Link centres lie one spacing apart along the slant, with link 0 at the pin itself. Rope 1's link
// 2 is at (2, 20) plus 0.5 times slant, about (2.17, 19.53).
Vector2 linkAt(int rope, int link) { return pinOf(rope) + slant * (spacing * static_cast<float>(link)); }
// True for ropes 3, 7, 11 and so on up to 99: 25 of the 100.
bool holdsWeight(int rope) { return rope % 4 == 3; }
// One spacing past the last link (index 39), then one radius further, so the weight's centre
// starts 10.3 from the pin along the slant.
Vector2 weightAt(int rope) { return linkAt(rope, linksPerRope) + slant * weightRadius; }
constexpr Vector2 floorCenter{100, 7};
constexpr Vector2 floorSize{240, 1};

std::string emptySceneFile() {
    auto path = std::filesystem::temp_directory_path() / "tarnel_bench_empty_scene.json";
    std::ofstream(path) << R"({"scene": "Bench", "objects": []})";
    return path.string();
}

class ComponentWorld {
public:
    ComponentWorld() {
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        engine_ = std::make_unique<Engine>(options);
        engine_->log().setEcho(false);
        engine_->scenes().loadFileNow(emptySceneFile());

        GameObject& ground = GameObject::Create("Floor");
        ground.setLayer(LayerMask::NameToLayer("Ground"));
        ground.transform().setPosition(floorCenter);
        ground.AddComponent<BoxCollider2D>().setSize(floorSize);

        int chainLayer = LayerMask::NameToLayer("Chain");
        for (int r = 0; r < ropeCount; ++r) {
            GameObject& rope = GameObject::Create("Rope");
            // Null for a rope's first link, which therefore has no other link to hang from;
            // RawWorld ties that link to a static body instead.
            Rigidbody2D* previous = nullptr;
            for (int i = 0; i < linksPerRope; ++i) {
                GameObject& link = GameObject::Create("Chain");
                link.transform().SetParent(&rope.transform());
                link.setLayer(chainLayer);
                link.transform().setPosition(linkAt(r, i));
                auto& body = link.AddComponent<Rigidbody2D>();
                body.setMass(linkMass);
                body.setAngularDrag(angularDrag);
                link.AddComponent<BoxCollider2D>().setSize(linkSize);
                auto& hinge = link.AddComponent<HingeJoint2D>();
                hinge.setAnchor({0, linkSize.y * 0.5f});
                hinge.setConnectedBody(previous);
                hinge.setAutoConfigureConnectedAnchor(false);
                previous = &body;
            }
            if (!holdsWeight(r)) continue;
            GameObject& weight = GameObject::Create("Weight");
            weight.transform().setPosition(weightAt(r));
            auto& body = weight.AddComponent<Rigidbody2D>();
            body.setMass(weightMass);
            body.setAngularDrag(angularDrag);
            weight.AddComponent<CircleCollider2D>().setRadius(weightRadius);
            weight.AddComponent<HingeJoint2D>().setConnectedBody(previous);
        }
        // Part of construction, so pending physics work is dealt with before the timer starts and
        // not in the first timed step.
        engine_->module<PhysicsWorld>().flushPending();
    }
    // One engine frame is compared with one raw step, so the engine's fixed step has to agree with
    // stepTime for the ratio to mean anything.
    void step() { engine_->tick(stepTime); }

private:
    std::unique_ptr<Engine> engine_;
};

class RawWorld {
public:
    RawWorld() : world_(b2Vec2(0, -9.81f)) {
        // A default body definition is static and sits at the origin. This body has no fixture, so
        // it collides with nothing and only holds the first link of each rope.
        b2BodyDef fixed;
        b2Body* ground = world_.CreateBody(&fixed);
        b2BodyDef floorDef;
        floorDef.position.Set(floorCenter.x, floorCenter.y);
        b2Body* floor = world_.CreateBody(&floorDef);
        b2PolygonShape floorShape;
        // SetAsBox takes half extents, hence the halving here and for the links.
        floorShape.SetAsBox(floorSize.x * 0.5f, floorSize.y * 0.5f);
        b2FixtureDef floorFixture;
        floorFixture.shape = &floorShape;
        floorFixture.friction = friction;
        floor->CreateFixture(&floorFixture);

        // The project's matrix: chains meet neither chains nor the player.
        const uint16 chainBit = 0x0002;
        b2PolygonShape linkShape;
        linkShape.SetAsBox(linkSize.x * 0.5f, linkSize.y * 0.5f);
        b2FixtureDef linkFixture;
        linkFixture.shape = &linkShape;
        // Box2D derives mass from density times area, so the wanted mass is divided by the area:
        // 0.2 / (0.1 * 0.25) gives a density of 8. The weights do the same with the area of a
        // circle.
        linkFixture.density = linkMass / (linkSize.x * linkSize.y);
        linkFixture.friction = friction;
        linkFixture.filter.categoryBits = chainBit;
        // Clears only the chain bit, giving 0xFFFD. Links still meet the floor and the weights,
        // which keep Box2D's default category 0x0001.
        linkFixture.filter.maskBits = static_cast<uint16>(0xFFFF & ~chainBit);
        b2CircleShape weightShape;
        weightShape.m_radius = weightRadius;
        b2FixtureDef weightFixture;
        weightFixture.shape = &weightShape;
        weightFixture.density = weightMass / (b2_pi * weightRadius * weightRadius);
        weightFixture.friction = friction;

        auto hinge = [&](b2Body* held, b2Body* holder, b2Vec2 localAnchor) {
            b2RevoluteJointDef def;
            def.bodyA = holder;
            def.bodyB = held;
            // Takes the held body's anchor to world space and then into the holder's, so both
            // anchors coincide at the start and the joint has no error to correct. Bodies start
            // upright on a slanted line, so link 1's anchor falls at about (0.086, -0.110) in link
            // 0, not at its bottom edge. For the ground body, local and world points are the same.
            def.localAnchorA = holder->GetLocalPoint(held->GetWorldPoint(localAnchor));
            def.localAnchorB = localAnchor;
            def.referenceAngle = held->GetAngle() - holder->GetAngle();
            world_.CreateJoint(&def);
        };
        for (int r = 0; r < ropeCount; ++r) {
            b2Body* previous = ground;
            for (int i = 0; i < linksPerRope; ++i) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                Vector2 at = linkAt(r, i);
                def.position.Set(at.x, at.y);
                def.angularDamping = angularDrag;
                b2Body* link = world_.CreateBody(&def);
                link->CreateFixture(&linkFixture);
                // Hinged at the middle of the link's top edge, to the body before it.
                hinge(link, previous, b2Vec2(0, linkSize.y * 0.5f));
                previous = link;
            }
            if (!holdsWeight(r)) continue;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            Vector2 at = weightAt(r);
            def.position.Set(at.x, at.y);
            def.angularDamping = angularDrag;
            b2Body* weight = world_.CreateBody(&def);
            weight->CreateFixture(&weightFixture);
            // A weight hinges at its own centre, to the rope's last link.
            hinge(weight, previous, b2Vec2(0, 0));
        }
    }
    // The same solver effort as the game's project settings give our layer.
    void step() { world_.Step(stepTime, solver_.velocityIterations, solver_.positionIterations); }

private:
    b2World world_;
    // Read while the world is being built, so loading the file is not timed.
    ProjectSettings solver_ = ProjectSettings::load(TARNEL_DEFAULT_ASSETS "/settings/project.json");
};

// World needs a default constructor that builds everything and a step() that advances it once.
template <class World>
void runRopeWorld(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        for (int i = 0; i < stepsPerRun; ++i) world->step();
        state.PauseTiming();
        // Destroyed while the timer is paused, so teardown is not counted. Timing then resumes
        // because the library expects a running timer when an iteration ends.
        world.reset();
        state.ResumeTiming();
    }
    // The rate would be steps per second; inverting it gives seconds per step. A run that takes
    // 0.5 s shows 0.5 / 250, or 2 ms.
    state.counters["per_step"] =
        benchmark::Counter(stepsPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RopeWorld_Components(benchmark::State& state) { runRopeWorld<ComponentWorld>(state); }
void BM_RopeWorld_RawBox2D(benchmark::State& state) { runRopeWorld<RawWorld>(state); }
// One run per repetition, the two kinds interleaved, so that a busy machine
// slows both alike; the ratio uses each kind's fastest repetition.
BENCHMARK(BM_RopeWorld_Components)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(12);
BENCHMARK(BM_RopeWorld_RawBox2D)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(12);

// Keeps each benchmark's time per run, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions also report aggregates such as mean and standard deviation. Those are
            // skipped, or a small deviation could pass for the fastest time.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The function name leaves out the iteration and repetition suffixes, so all
            // repetitions share one entry and main can look it up by the plain name. The first run
            // adds the entry and later ones can only lower it.
            auto [entry, added] = times.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!added) entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
    }
    std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    // A named string, because the argument list holds writable char pointers that must stay valid
    // while they are parsed.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());  // later flags still win
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // Initialize removes the flags it knows and lowers count, so whatever is left is unknown and
    // ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.times.find("BM_RopeWorld_Components");
    auto raw = reporter.times.find("BM_RopeWorld_RawBox2D");
    // A command-line filter can leave out either kind; then no ratio is printed. The last test
    // prevents a division by zero.
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        double ratio = ours->second / raw->second;
        // Stored times are milliseconds per run of 250 steps. With 540 and 500, for example, this
        // prints 2.160, 2.000 and a ratio of 1.080.
        std::printf("rope world, fastest ms per step: components %.3f, raw Box2D %.3f, ratio %.3f (target at most 1.10)\n",
                    ours->second / stepsPerRun, raw->second / stepsPerRun, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
