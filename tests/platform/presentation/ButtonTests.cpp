/*
 * Drives an on-screen button with scripted pointer steps and checks what a click does, both
 * through the operations bound in the scene file and through listeners added in code. Each fixture
 * test gets a fresh engine context with button.json loaded, in which the button's effects show up
 * as a count on a probe component and as a panel that disappears. The probe type has to be
 * registered before a scene loads, because the scene refers to it and its operation by name. The
 * last test loads a scene with a bad binding and so works without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/ScreenPainter.h"

namespace {
// Stands in for game code as the target of a binding; the tests read the count to see how often
// the button called it.
class ClickProbe : public Behaviour {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }
};

void registerProbe() {
    ComponentRegistry::instance().add<ClickProbe>("ClickProbe").operation("Clicked", &ClickProbe::Clicked);
}

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerProbe();
        loadPresentationFixture(context, "button.json");
        probe = GameObject::Find("Probe")->GetComponent<ClickProbe>();
        button = GameObject::Find("Button")->GetComponent<Button>();
        ASSERT_NE(probe, nullptr);
        ASSERT_NE(button, nullptr);
        context.engine->module<PresentationModule>();
    }
    // Pointer steps one a frame, then one frame more.
    void play(const std::vector<std::function<void(PointerState&)>>& steps) {
        // Press and release land in separate frames, as with a real tap; the extra frame lets the
        // effects of the last step settle before the checks.
        for (const auto& step : steps) context.pointerStep(step);
        context.run(1);
    }
    static std::function<void(PointerState&)> press(Vector2 at) {
        // The point is captured by value, since the step runs after this function has returned.
        return [at](PointerState& p) { p.press(at); };
    }
    static std::function<void(PointerState&)> release(Vector2 at) {
        return [at](PointerState& p) { p.release(at); };
    }

    TestContext context;
    // Both point at components of objects in the loaded scene, so they hold only as long as those
    // objects do.
    ClickProbe* probe = nullptr;
    Button* button = nullptr;
    const Vector2 onButton{360, 640};
    const Vector2 offButton{360, 900};
};
}  // namespace

TEST_F(ButtonFixture, ATapCallsTheOperationBoundByNameAndHidesThePanel) {
    ASSERT_TRUE(GameObject::Find("Panel"));
    // The release is at {410, 660}, away from the press but still on the button, so a finger that
    // slides a little still clicks.
    play({press(onButton), release(onButton + Vector2{50, 20})});
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "the SetActive(false) binding hides its target";
}

TEST_F(ButtonFixture, OnlyAPressThatStartsAndEndsOnTheButtonClicks) {
    struct Case {
        const char* what;
        Vector2 down, up;
        int clicks;
    };
    // The corner row presses and releases at one point, so no slide can explain its zero. The last
    // row also shows that the failed presses before it leave nothing behind that blocks a normal
    // tap.
    const Case cases[] = {
        {"ends elsewhere", onButton, offButton, 0},
        {"starts elsewhere", offButton, onButton, 0},
        {"under the white cover in the corner", {50, 50}, {50, 50}, 0},
        {"on the button", onButton, onButton, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scene, so the count starts over and a stray click is blamed on its
        // own row.
        probe->clicks = 0;
        play({press(c.down), release(c.up)});
        EXPECT_EQ(probe->clicks, c.clicks);
    }
}

TEST_F(ButtonFixture, APressOnTheButtonNeverReachesTheWorld) {
    // Single steps instead of play(), because the state between press and release is what matters
    // here.
    context.pointerStep(press(onButton));
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    context.pointerStep(release(onButton));
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the release belongs to the button";
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(ButtonFixture, ListenersAddedInCodeRunAfterTheBindingsAndAFailureStopsNothing) {
    std::vector<std::string> calls;
    button->onClick.AddListener([&] { calls.push_back("first"); });
    // Throws between two recording listeners, so the third entry proves that the calls go on after
    // a failure. That entry reads the count when it runs, and the 1 in it shows that the scene's
    // binding came first.
    button->onClick.AddListener([&] { throw std::runtime_error("listener broke"); });
    button->onClick.AddListener([&] { calls.push_back("third, clicks " + std::to_string(probe->clicks)); });
    play({press(onButton), release(onButton)});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third, clicks 1"}));
    EXPECT_TRUE(context.engine->log().contains("listener broke"));
}

TEST_F(ButtonFixture, ANotInteractableButtonOrABlockingOverlayTakesNoClick) {
    button->interactable = false;
    play({press(onButton), release(onButton)});
    EXPECT_EQ(probe->clicks, 0);
    // Switched back on so that the overlay is the sole reason for the next zero.
    button->interactable = true;

    struct Blocker : ScreenOverlay {
        void drawOverlay(ScreenPainter& painter) override { painter.fillRect({0, 0, 720, 1280}, {0, 0, 0, 0.5f}); }
        // Claims a press at every point, whatever it has drawn there.
        bool takesPress(Vector2) const override { return true; }
    } blocker;
    auto& module = context.engine->module<PresentationModule>();
    module.addOverlay(blocker);
    play({press(onButton), release(onButton)});
    EXPECT_EQ(probe->clicks, 0);
    module.removeOverlay(blocker);
    // With both obstacles gone the same tap counts, so the zeros above came from them and not from
    // a missed point.
    play({press(onButton), release(onButton)});
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(ButtonFixture, AMissingTargetIsLoggedNotFatal) {
    Destroy(GameObject::Find("Probe"));
    // The destroyed object needs a frame to go before the tap. The fixture's probe pointer must
    // not be read after this.
    context.run(1);
    play({press(onButton), release(onButton)});
    EXPECT_TRUE(context.engine->log().contains("button.json: Button of '"));
    EXPECT_TRUE(context.engine->log().contains("is missing"));
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "the other binding still ran";
}

TEST(ButtonFile, AnUnknownOperationNameFailsTheSceneCheck) {
    // Makes the component type known, which leaves the misspelt operation as the fault the load
    // has to report.
    registerProbe();
    TestContext context;
    try {
        loadPresentationFixture(context, "bad_binding.json");
        FAIL() << "the scene loaded";
    } catch (const std::exception& error) {
        std::string text = error.what();
        EXPECT_NE(text.find("bad_binding.json"), std::string::npos) << text;
        EXPECT_NE(text.find("onClick"), std::string::npos) << text;
        EXPECT_NE(text.find("Clickd"), std::string::npos) << text;
    }
    // The refused scene has not become the active one.
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Empty");
}
