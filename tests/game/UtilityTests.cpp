// The single-touch queries: one touch, its phase and world position, and
// which collider a beginning touch lands on.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameTestSupport.h"
#include "game/Utility.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/presentation/Camera.h"

namespace {

// Sets this frame's touches (world points) for the next frame.
void touch(GameLab& lab, std::vector<std::pair<Vector2, TouchPhase>> touches) {
    lab.context.pointerStep([&touches](PointerState& pointer) {
        // Clearing first makes the given list the whole of the frame's touches, so an empty list
        // lifts every finger. The place in the list becomes the finger's id.
        pointer.touches.clear();
        for (size_t i = 0; i < touches.size(); ++i) {
            Vector2 screen = Camera::main()->WorldToScreenPoint(touches[i].first);
            pointer.touches.push_back({static_cast<int>(i), screen, touches[i].second});
            // The pointer follows the first touch, so that both report the same place.
            if (i == 0) pointer.move(screen);
        }
    });
}

// A circle of radius 0.5 without a body, so it stays where it is put. Its centre and layer are
// what the cases vary.
Collider2D& target(GameLab& lab, const char* name, Vector3 at, const char* layer = "Default") {
    GameObject& object = lab.anchor(name, at, "Untagged", Body::None);
    object.setLayer(LayerMask::NameToLayer(layer));
    CircleCollider2D& collider = object.AddComponent<CircleCollider2D>();
    collider.setRadius(0.5f);
    return collider;
}

TEST(Utility, CountsAndPlacesASingleTouch) {
    GameLab lab;
    // The last position is static and may carry a value from an earlier test, so it is read here
    // and not assumed to be zero.
    const Vector2 before = Utility::vector2D_getPositonVector2;
    touch(lab, {});
    EXPECT_FALSE(Utility::isTouched());
    EXPECT_EQ(Utility::getPositionVector2(), before) << "no touch leaves the position where it was";

    touch(lab, {{{1.5f, -2}, TouchPhase::Moved}});
    EXPECT_TRUE(Utility::isTouched());
    Vector2 at = Utility::getPositionVector2();
    // The point goes from world to screen and back through the camera, so it is compared with a
    // small tolerance.
    EXPECT_NEAR(at.x, 1.5f, 1e-3f);
    EXPECT_NEAR(at.y, -2.0f, 1e-3f);
    EXPECT_EQ(Utility::getTouched_Phase2D(0), TouchPhase::Moved);
    EXPECT_EQ(Utility::touchPhase, TouchPhase::Moved);

    // Two fingers: not a single touch; the position stays the last one.
    touch(lab, {{{-3, 3}, TouchPhase::Began}, {{3, 3}, TouchPhase::Began}});
    EXPECT_FALSE(Utility::isTouched());
    // Still 1.5 from the single touch before, neither -3 nor 3 from the two fingers now down.
    EXPECT_NEAR(Utility::getPositionVector2().x, 1.5f, 1e-3f);
}

TEST(Utility, ATouchThatBeginsOnTheColliderClicksIt) {
    GameLab lab;
    Collider2D& button = target(lab, "Button", {0, 0, 0}, "UI");
    Collider2D& other = target(lab, "Other", {3, 0, 0});
    struct Case {
        const char* what;
        Vector2 at;
        TouchPhase phase;
        bool clicked;
    };
    // (0.2, 0.1) is about 0.22 from the button's centre and so inside its radius. (1.5, 0) is one
    // unit outside both circles, whose facing edges are at 0.5 and 2.5.
    const Case cases[] = {
        {"began on it", {0.2f, 0.1f}, TouchPhase::Began, true},
        {"moving on it", {0.2f, 0.1f}, TouchPhase::Moved, false},
        {"began beside it", {1.5f, 0}, TouchPhase::Began, false},
    };
    for (const Case& c : cases) {
        touch(lab, {{c.at, c.phase}});
        EXPECT_EQ(Utility::isClicked_2D(&button), c.clicked) << c.what;
        // status repeats the latest answer, so it must also fall back to false after a click.
        EXPECT_EQ(Utility::status, c.clicked) << c.what;
    }
    // One touch is asked about twice: the answer depends on the collider passed in, not merely on
    // something having been hit.
    touch(lab, {{{3, 0}, TouchPhase::Began}});
    EXPECT_TRUE(Utility::isClicked_2D(&other));
    EXPECT_FALSE(Utility::isClicked_2D(&button));

    touch(lab, {{{0, 0}, TouchPhase::Began}});
    // The touch is at the button's centre both times, so only the layer mask can change the
    // answer.
    EXPECT_TRUE(Utility::isClicked_2Dlayer(&button, LayerMask::GetMask({"UI"})));
    EXPECT_FALSE(Utility::isClicked_2Dlayer(&button, LayerMask::GetMask({"Default"})));
    // Both fingers land on the button, so only their number can be the reason for the refusal.
    touch(lab, {{{0, 0}, TouchPhase::Began}, {{0, 0}, TouchPhase::Began}});
    EXPECT_FALSE(Utility::isClicked_2D(&button)) << "two fingers";
}

// The probe's bounds span -0.5 to 0.5 in x and the neighbour's 0.3 to 1.3, so they overlap, while
// the far one starts at 4.5. The probe is on a layer outside the mask and cannot find itself.
TEST(Utility, FindsWhatOverlapsAColliderBoundsOnTheGivenLayers) {
    GameLab lab;
    Collider2D& probe = target(lab, "Probe", {0, 0, 0}, "UI");
    target(lab, "Neighbour", {0.8f, 0, 0}, "Props");
    target(lab, "Far", {5, 0, 0}, "Props");
    Collider2D* found = Utility::getCollider2DFromOverlapArea(&probe, LayerMask::GetMask({"Props"}));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name(), "Neighbour");
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(&probe, LayerMask::GetMask({"Ground"})), nullptr);
}

}  // namespace
