// The swipe cutter: the blade appears under the pointer, follows it through
// the physics steps, cuts the rope links it passes, and goes on release.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "RopeTestSupport.h"
#include "TestNames.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/LineRenderer.h"
#include "rope/CutterController.h"
#include "rope/SwipeTrail.h"

using Tarnel::CutterController;
using Tarnel::Rope;

namespace {

// Plays pointer actions in world coordinates, one list entry per frame.
class Finger {
public:
    explicit Finger(Engine& engine) : engine_(engine) {
        engine.phase(FramePhase::Input).add(this, [this] {
            if (frames_.empty()) return;
            auto step = std::move(frames_.front());
            frames_.pop_front();
            if (step) step(engine_.pointer());
        });
    }
    ~Finger() { engine_.phase(FramePhase::Input).removeAll(this); }

    static Vector2 screen(Vector2 world) { return Camera::main()->WorldToScreenPoint(world); }
    void then(std::function<void(PointerState&)> step) { frames_.push_back(std::move(step)); }
    void press(Vector2 at) {
        then([at](PointerState& p) { p.press(screen(at)); });
    }
    void release(Vector2 at) {
        then([at](PointerState& p) { p.release(screen(at)); });
    }
    // Presses at `from`, moves in `frames` frames to `to`, releases there.
    void swipe(Vector2 from, Vector2 to, int frames) {
        press(from);
        for (int i = 1; i <= frames; ++i) {
            Vector2 at = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
            then([at](PointerState& p) { p.move(screen(at)); });
        }
        release(to);
    }
    bool done() const { return frames_.empty(); }

private:
    Engine& engine_;
    std::deque<std::function<void(PointerState&)>> frames_;
};

class CutterLab : public RopeLab {
public:
    CutterLab() : finger(*context.engine) {
        Prefab cutter{context.engine->assets().loadTemplate(context.engine->assets().resolve("prefabs/cutter.json"))};
        GameObject& root = Instantiate(cutter);
        controller = root.GetComponent<CutterController>();
        blade = &controller->cutterRB->gameObject();
    }

    size_t cutSounds() { return context.engine->module<AudioSystem>().playCount("cut"); }
    Vector2 bladeAt() const { return blade->transform().position().xy(); }
    uint64_t steps() { return context.engine->module<PhysicsWorld>().stepCount(); }
    void playFinger() {
        while (!finger.done()) context.run(1);
    }
    // Ropes in the scene by name.
    static std::vector<std::string> ropes() {
        std::vector<std::string> names;
        forEachLoadedObject([&](GameObject& object) {
            if (object.GetComponent<Rope>() && !object.isMarkedForDestruction()) names.push_back(object.name());
            return false;
        });
        return names;
    }

    Finger finger;
    Ref<CutterController> controller;
    Ref<GameObject> blade;
};

TEST(Cutter, BladeIsHiddenUntilAPressThenFollowsThePointerAndHidesOnRelease) {
    CutterLab lab;
    lab.context.run(2);
    EXPECT_FALSE(lab.blade->activeSelf());

    lab.finger.press({-3, -3});
    lab.context.run(1);
    EXPECT_TRUE(lab.blade->activeSelf());
    EXPECT_TRUE(lab.controller->IsCutting());
    EXPECT_NEAR(lab.bladeAt().x, -3, 1e-3f);
    EXPECT_NEAR(lab.bladeAt().y, -3, 1e-3f);

    lab.finger.then([](PointerState& p) { p.move(Finger::screen({-1, -3})); });
    lab.context.run(3);
    EXPECT_NEAR(lab.bladeAt().x, -1, 1e-3f);

    lab.finger.release({-1, -3});
    lab.context.run(1);
    EXPECT_FALSE(lab.blade->activeSelf());
    EXPECT_FALSE(lab.controller->IsCutting());
    // Released: the pointer moving on leaves the blade where it was.
    lab.finger.then([](PointerState& p) { p.move(Finger::screen({4, 4})); });
    lab.context.run(5);
    EXPECT_NEAR(lab.bladeAt().x, -1, 1e-3f);
}

TEST(Cutter, APressAndAReleaseInOneFrameShowAndHideTheBladeWithoutCutting) {
    CutterLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0}, "Solid");
    lab.rope(pin, weight);
    lab.age();
    Vector2 onLink = lab.anchor("Probe", {0, 2, 0}, "Untagged", Body::None).transform().position().xy();

    lab.finger.then([onLink](PointerState& p) {
        p.press(Finger::screen(onLink));
        p.release(Finger::screen(onLink));
    });
    lab.context.run(1);
    EXPECT_FALSE(lab.blade->activeSelf());
    EXPECT_FALSE(lab.controller->IsCutting());
    EXPECT_NEAR(lab.bladeAt().y, 2, 1e-3f);  // placed, shown and hidden in that frame
    lab.context.run(10);
    EXPECT_EQ(CutterLab::ropes(), std::vector<std::string>{"Rope 1"});
    EXPECT_EQ(lab.cutSounds(), 0u);
}

TEST(Cutter, APressWhileTheBladeIsOutDoesNotPlaceItAgain) {
    CutterLab lab;
    lab.finger.press({-4, -4});
    lab.context.run(1);
    ASSERT_TRUE(lab.blade->activeSelf());

    // Bring the frame clock right after a physics step, so the next short
    // frame has none: only the per-frame pass sees the second press.
    uint64_t before = lab.steps();
    while (lab.steps() == before) lab.context.engine->tick(0.001f);
    lab.finger.then([](PointerState& p) {
        p.held = false;  // the release was never seen
        p.press(Finger::screen({4, -4}));
    });
    before = lab.steps();
    lab.context.engine->tick(0.001f);
    ASSERT_EQ(lab.steps(), before);
    EXPECT_TRUE(lab.controller->IsCutting());
    EXPECT_NEAR(lab.bladeAt().x, -4, 1e-3f);

    lab.context.engine->tick(0.02f);  // one physics step: the blade travels to the pointer
    EXPECT_NEAR(lab.bladeAt().x, 4, 1e-3f);
}

TEST(Cutter, PressingOnALinkCutsItsRopeOnceWithTheCutSound) {
    CutterLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0}, "Solid");
    lab.rope(pin, weight);
    lab.age();
    lab.finger.press({0, 2});
    lab.context.run(5);
    EXPECT_EQ(CutterLab::ropes(), (std::vector<std::string>{"Rope 1 Cut Left", "Rope 1 Cut Right"}));
    // The fresh pieces' links that appear inside the blade sound again but stay whole.
    EXPECT_GE(lab.cutSounds(), 1u);
    lab.finger.release({0, 2});
    lab.context.run(1);
}

TEST(Cutter, ALinkOfAYoungRopeSoundsButStaysWhole) {
    CutterLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0}, "Solid");
    lab.rope(pin, weight);
    lab.finger.press({0, 2});
    lab.context.run(4);  // well inside the first 0.3 s
    EXPECT_EQ(lab.cutSounds(), 1u);
    EXPECT_EQ(CutterLab::ropes(), std::vector<std::string>{"Rope 1"});
}

TEST(Cutter, CollidersThatAreNotRopeLinksPlayNothing) {
    struct Case {
        const char* what;
        const char* tag;
    };
    for (Case c : {Case{"a \"Chain\" collider without a Rope", "Chain"}, Case{"an untagged collider", "Untagged"}}) {
        CutterLab lab;
        GameObject& thing = lab.anchor("Thing", {2, 2, 0}, c.tag, Body::Kinematic);
        thing.AddComponent<CircleCollider2D>().setRadius(0.3f);
        lab.finger.swipe({0, 2}, {4, 2}, 6);
        lab.playFinger();
        lab.context.run(2);
        EXPECT_EQ(lab.cutSounds(), 0u) << c.what;
        EXPECT_TRUE(GameObject::Find("Thing")) << c.what;
    }
}

// The canvas takes the press before the world: a swipe that starts on a
// button clicks it and never shows the blade, even across a rope.
TEST(Cutter, ASwipeThatStartsOnAButtonClicksItAndCutsNothing) {
    CutterLab lab;
    Prefab canvas{lab.context.engine->assets().loadTemplate(TestContext::fixture("presentation/centre_button.json"))};
    GameObject& root = Instantiate(canvas);
    Button& button = *root.GetComponentInChildren<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, -1.5f, 0}, "Solid", Body::Kinematic);
    lab.rope(pin, weight);
    lab.age();

    // The button covers the middle of the screen (world -1.9 .. 1.9).
    lab.finger.swipe({-1, 0.2f}, {1, -0.2f}, 4);
    lab.playFinger();
    lab.context.run(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(lab.controller->IsCutting());
    EXPECT_EQ(CutterLab::ropes(), std::vector<std::string>{"Rope 1"});
    EXPECT_EQ(lab.cutSounds(), 0u);

    // The same swipe above the button cuts.
    lab.finger.swipe({-1, 3}, {1, 3}, 4);
    lab.playFinger();
    lab.context.run(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CutterLab::ropes(), (std::vector<std::string>{"Rope 1 Cut Left", "Rope 1 Cut Right"}));
}

struct SwipeCase {
    const char* what;
    Vector2 from;
    Vector2 to;
    int frames;
};

class FastSwipe : public testing::TestWithParam<SwipeCase> {};

// Box2D sees the blade only where each step leaves it; the sweep must catch
// a rope the blade jumped over between two steps.
TEST_P(FastSwipe, CutsTheRopeItCrossesExactlyOnce) {
    const SwipeCase& c = GetParam();
    CutterLab lab;
    Tarnel::RopeManager::Instance->dencity = 0.25f;
    GameObject& pin = lab.anchor("Pin", {0.3f, 5, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, -1, 0}, "Solid", Body::Kinematic);
    lab.rope(pin, weight);
    lab.age();
    lab.finger.swipe(c.from, c.to, c.frames);
    lab.playFinger();
    lab.context.run(2);
    EXPECT_EQ(CutterLab::ropes(), (std::vector<std::string>{"Rope 1 Cut Left", "Rope 1 Cut Right"})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastSwipe,
                         testing::Values(SwipeCase{"slow, 6 units a second", {-2, 2}, {2, 2}, 40},
                                         SwipeCase{"brisk, 60 units a second", {-2, 2.1f}, {2, 1.9f}, 4},
                                         SwipeCase{"flick, 8 units in one frame", {-4, 2}, {4, 2.05f}, 1},
                                         SwipeCase{"steep diagonal", {-1.5f, 4}, {1.5f, 0}, 2},
                                         SwipeCase{"shallow, along the rope", {-0.3f, 4.5f}, {0.6f, -0.5f}, 2}),
                         NameFromWhat{});

TEST(Cutter, TheTrailFollowsTheSwipeAndFadesAfterTheRelease) {
    CutterLab lab;
    Tarnel::SwipeTrail& trail = *GameObject::Find("Swipe Trail")->GetComponent<Tarnel::SwipeTrail>();
    lab.finger.swipe({-3, -3}, {3, -3}, 6);
    for (int i = 0; i < 5; ++i) lab.context.run(1);
    EXPECT_GE(trail.pointCount(), 2);
    const LineRenderer& line = *trail.lineRenderer;
    EXPECT_EQ(line.positionCount(), trail.pointCount());
    EXPECT_NEAR(line.positions().back().x, lab.bladeAt().x, 1e-3f);  // the head is at the blade
    lab.playFinger();
    lab.context.runSeconds(trail.lifetime + 0.05f);
    EXPECT_EQ(trail.pointCount(), 0);
    // A new press far away starts a new trail, not a line from the old one.
    lab.finger.press({3, 3});
    lab.context.run(1);
    EXPECT_EQ(trail.pointCount(), 1);
}

}  // namespace
