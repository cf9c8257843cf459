// A held button is drawn pressed (shrunk about its centre, darker, what sits
// on it too) without moving its layout, and every click is announced before
// the button's own bindings run (the click sound's hook).
#include <gtest/gtest.h>

#include <vector>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/RectTransform.h"

namespace {

class ButtonLook : public ::testing::Test {
protected:
    void SetUp() override {
        loadPresentationFixture(context, "pressed_button.json");
        button = GameObject::Find("Button")->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        layout = button->GetComponent<RectTransform>();
        context.engine->module<PresentationModule>();
        context.run(1);
        rest = layout->screenRect();
        ASSERT_EQ(rest.center(), Vector2(360, 640)) << "the fixture's button sits in the middle";
    }
    // One pointer step at the input step of the next frame, then one more frame.
    void step(bool down, Vector2 at) {
        context.pointerStep([down, at](PointerState& pointer) {
            if (down) pointer.press(at);
            else pointer.release(at);
        });
        context.run(1);
    }
    Color pixel(Vector2 at) const {
        return context.engine->module<PresentationModule>().pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    TestContext context{TestContext::paintingOptions()};
    Button* button = nullptr;
    RectTransform* layout = nullptr;
    Rect rest;
    const Color green{0x3f / 255.0f, 0xa3 / 255.0f, 0x4d / 255.0f, 1};
    // Inside the button at rest, outside it once shrunk by 0.92 about the centre.
    const Vector2 nearEdge{360 + 97, 640};
    const Vector2 onIcon{360, 640};
    const Vector2 onFace{360 - 60, 640};
};

TEST_F(ButtonLook, HeldItIsDrawnSmallerAndDarkerAndTheLayoutStays) {
    EXPECT_TRUE(colourNear(pixel(nearEdge), green));
    EXPECT_TRUE(colourNear(pixel(onIcon), Color::white()));

    step(true, onFace);
    ASSERT_TRUE(button->isPressed());
    EXPECT_EQ(layout->screenRect(), rest) << "the layout does not move";
    EXPECT_TRUE(colourNear(pixel(nearEdge), Color::black())) << "drawn shrunk about its centre";
    EXPECT_TRUE(colourNear(pixel(onFace), {green.r * 0.8f, green.g * 0.8f, green.b * 0.8f, 1}));
    EXPECT_TRUE(colourNear(pixel(onIcon), Color{0.8f, 0.8f, 0.8f, 1})) << "what sits on it darkens too";
    EXPECT_EQ(button->GetComponent<Image>()->color, green) << "the widget keeps its own colour";

    step(false, onFace);
    EXPECT_TRUE(colourNear(pixel(nearEdge), green));
    EXPECT_TRUE(colourNear(pixel(onIcon), Color::white()));
}

TEST_F(ButtonLook, ATapNearTheEdgeStillClicks) {
    step(true, nearEdge);
    step(false, nearEdge);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "the release landed on the button although it was drawn smaller";
}

TEST_F(ButtonLook, SwitchedOffWhileHeldItReturnsLookingAtRest) {
    step(true, onFace);
    button->gameObject().SetActive(false);
    context.run(1);
    button->gameObject().SetActive(true);
    context.run(1);
    EXPECT_FALSE(button->looksPressed());
    EXPECT_TRUE(colourNear(pixel(nearEdge), green));
}

TEST_F(ButtonLook, EveryClickIsAnnouncedBeforeTheBindingsRun) {
    std::vector<bool> panelShownAtAnnouncement;
    auto& presentation = context.engine->module<PresentationModule>();
    presentation.buttonClicked.add(this, [&](Button& clicked) {
        EXPECT_EQ(&clicked, button);
        panelShownAtAnnouncement.push_back(GameObject::Find("Panel") != nullptr);
    });
    step(true, onFace);
    step(false, onFace);
    button->Click();  // a click from code sounds as well
    EXPECT_EQ(panelShownAtAnnouncement, (std::vector<bool>{true, false}));
    presentation.buttonClicked.remove(this);
}

}  // namespace
