// A held button looks pressed and every click is announced before the
// button's own bindings run (the click sound's hook).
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
        face = button->GetComponent<Image>();
        icon = GameObject::Find("Icon")->GetComponent<Image>();
        // A corner pivot: shrinking about the pivot alone would slide the button to that corner.
        layout->pivot = {0, 0};
        context.engine->module<PresentationModule>();
        context.run(1);
        rest = layout->screenRect();
        restColour = face->color;
    }
    // One pointer step at the input step of the next frame, then one more frame.
    void step(bool down) {
        Vector2 at = rest.center();
        auto& input = context.engine->phase(FramePhase::Input);
        input.removeAll(this);
        input.add(this, [this, down, at, done = false]() mutable {
            if (done) return;
            done = true;
            if (down) context.engine->pointer().press(at);
            else context.engine->pointer().release(at);
        });
        context.run(2);
    }

    TestContext context;
    Button* button = nullptr;
    RectTransform* layout = nullptr;
    Image* face = nullptr;
    Image* icon = nullptr;
    Rect rest;
    Color restColour;
};

TEST_F(ButtonLook, HeldItShrinksAboutItsCentreAndDarkensThenComesBackOnRelease) {
    step(true);
    ASSERT_TRUE(button->isPressed());
    Rect held = layout->screenRect();
    EXPECT_NEAR(held.width, rest.width * button->pressedScale, 0.01f);
    EXPECT_NEAR(held.center().x, rest.center().x, 0.01f);
    EXPECT_NEAR(held.center().y, rest.center().y, 0.01f);
    EXPECT_LT(face->color.g, restColour.g);
    EXPECT_LT(icon->color.r, 1.0f) << "what sits on the button darkens with it";

    step(false);
    EXPECT_EQ(layout->screenRect(), rest);
    EXPECT_EQ(face->color, restColour);
    EXPECT_EQ(icon->color, Color::white());
}

TEST_F(ButtonLook, SwitchedOffWhileHeldItReturnsLookingAtRest) {
    step(true);
    button->gameObject().SetActive(false);
    context.run(1);
    button->gameObject().SetActive(true);
    context.run(1);
    EXPECT_EQ(layout->screenRect(), rest);
    EXPECT_EQ(face->color, restColour);
}

TEST_F(ButtonLook, EveryClickIsAnnouncedBeforeTheBindingsRun) {
    std::vector<bool> panelShownAtAnnouncement;
    auto& presentation = context.engine->module<PresentationModule>();
    presentation.buttonClicked.add(this, [&](Button& clicked) {
        EXPECT_EQ(&clicked, button);
        panelShownAtAnnouncement.push_back(GameObject::Find("Panel") != nullptr);
    });
    step(true);
    step(false);
    button->Click();  // a click from code sounds as well
    EXPECT_EQ(panelShownAtAnnouncement, (std::vector<bool>{true, false}));
    presentation.buttonClicked.remove(this);
}

}  // namespace
