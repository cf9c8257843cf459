// Tap queries read the world's share of the input: a mouse (or a script)
// is the first finger too, and a press a widget took is nobody's touch.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/Utility.h"
#include "platform/core/Assets.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"

namespace {

// Presses the mouse at a world point for one frame, then holds it there one more.
std::pair<bool, bool> pressAndHold(GameLab& lab, Collider2D& collider, Vector2 world) {
    Vector2 screen = Camera::main()->WorldToScreenPoint(world);
    lab.context.pointerStep([screen](PointerState& pointer) { pointer.press(screen); });
    bool first = Utility::isClicked_2D(&collider);
    lab.context.run(1);
    bool second = Utility::isClicked_2D(&collider);
    lab.context.pointerStep([screen](PointerState& pointer) { pointer.release(screen); });
    return {first, second};
}

}  // namespace

TEST(TapQuery, AMousePressIsABeganTouchOnTheColliderUnlessAWidgetTakesIt) {
    GameLab lab;
    GameObject& object = lab.anchor("Target", {0, 0, 0}, "Untagged", Body::None);
    CircleCollider2D& collider = object.AddComponent<CircleCollider2D>();
    collider.setRadius(0.5f);
    lab.context.run(1);

    auto [began, held] = pressAndHold(lab, collider, {0.1f, 0});
    EXPECT_TRUE(began) << "the press is touch 0 in its first frame";
    EXPECT_FALSE(held) << "a held press is no new tap";

    Prefab canvas{lab.context.engine->assets().loadTemplate(TestContext::fixture("presentation/centre_button.json"))};
    Button& button = *Instantiate(canvas).GetComponentInChildren<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    lab.context.run(1);
    auto [underWidget, unused] = pressAndHold(lab, collider, {0.1f, 0});
    EXPECT_FALSE(underWidget) << "the button over the collider took the press";
    EXPECT_EQ(clicks, 1);
}
