/*
 * Checks ray casts against 3D boxes, first on single colliders and then through a camera as screen
 * picking. The helpers box and camera create objects in the running engine, so a test makes its
 * TestContext before it calls them. Expected distances follow from the box faces and are measured
 * along the ray in world units.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/presentation/Camera.h"

namespace {
BoxCollider& box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}) {
    GameObject& object = GameObject::Create(name);
    object.transform().setPosition(position);
    BoxCollider& collider = object.AddComponent<BoxCollider>();
    collider.size = size;
    return collider;
}

Camera& camera(Vector3 position, float orthographicSize = 5) {
    GameObject& object = GameObject::Create("Main Camera");
    object.setTag("MainCamera");
    object.transform().setPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = orthographicSize;
    return camera;
}

// Starts at z = -10 and runs along +z, so a unit box at the origin is entered at z = -0.5, a
// distance of 9.5.
const Ray straightAhead{{0, 0, -10}, {0, 0, 1}};
}  // namespace

TEST(BoxCollider, RayEntersTheBoxWhereItsFaceIs) {
    TestContext context;
    struct Case {
        const char* what;
        Vector3 boxAt;
        Vector3 size;
        Ray ray;
        bool hits;
        float distance;
    };
    // The edge counts as a hit, and a ray that starts inside reports distance 0. The slanted ray
    // reaches x = 1.5 and z = -0.5 after 1.5 times its direction, whose length is the square root
    // of 2, so the distance is 2.12132 and not 1.5.
    const Case cases[] = {
        {"head on", {0, 0, 0}, {1, 1, 1}, straightAhead, true, 9.5f},
        {"deep box", {0, 0, 0}, {1, 1, 4}, straightAhead, true, 8.0f},
        {"beside it", {0.6f, 0, 0}, {1, 1, 1}, straightAhead, false, 0},
        {"on its edge", {0.5f, 0, 0}, {1, 1, 1}, straightAhead, true, 9.5f},
        {"behind the ray", {0, 0, -20}, {1, 1, 1}, straightAhead, false, 0},
        {"from inside", {0, 0, -10}, {1, 1, 1}, straightAhead, true, 0},
        {"slanted ray", {2, 0, 0}, {1, 1, 1}, Ray{{0, 0, -2}, {1, 0, 1}}, true, 2.12132f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider& collider = box(c.what, c.boxAt, c.size);
        auto hit = collider.Raycast(c.ray);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
            EXPECT_EQ(hit->collider, &collider);
        }
        Destroy(collider.gameObject());
        context.run(1);
    }
}

TEST(BoxCollider, TurnsAndScalesWithItsObject) {
    TestContext context;
    BoxCollider& collider = box("Plank", {0, 0, 0}, {4, 0.5f, 1});
    collider.center = {1, 0, 0};  // spans x from -1 to 3
    // Casts along z at the given x and y, using the collider's placement at the time of the call.
    auto hitsAt = [&](float x, float y) { return collider.Raycast({{x, y, -10}, {0, 0, 1}}).has_value(); };
    EXPECT_TRUE(hitsAt(2.5f, 0));
    EXPECT_FALSE(hitsAt(-1.5f, 0));
    collider.transform().setLocalEulerAngles({0, 0, 90});  // now along +y
    EXPECT_FALSE(hitsAt(2.5f, 0));
    EXPECT_TRUE(hitsAt(0, 2.5f));
    // The scale applies to the centre offset as well as the length, so the span from -1 to 3
    // becomes -0.5 to 1.5.
    collider.transform().setLocalScale({0.5f, 1, 1});
    EXPECT_FALSE(hitsAt(0, 2.5f)) << "half as long: up to y = 1.5";
    EXPECT_TRUE(hitsAt(0, 1.4f));
}

TEST(BoxCollider, PickingFindsTheNearestBoxThatIsOn) {
    TestContext context;
    Camera& view = camera({2, 1, -10});
    auto pick = [&view](Vector2 screenPoint) { return PickBoxCollider(view.ScreenPointToRay(screenPoint)); };
    // Back is created first, so picking by order of creation instead of distance would return the
    // wrong box.
    BoxCollider& back = box("Back", {2, 1, 5});
    BoxCollider& front = box("Front", {2, 1, 0});
    const Vector2 centre{360, 640};  // the camera's centre on screen
    EXPECT_EQ(pick(centre), &front);
    front.setEnabled(false);
    EXPECT_EQ(pick(centre), &back) << "a box that is off lets the ray through";
    back.gameObject().SetActive(false);
    EXPECT_EQ(pick(centre), nullptr);
    // 128 screen pixels a unit at orthographic size 5: one unit right of the camera.
    back.gameObject().SetActive(true);
    back.transform().setPosition({3, 1, 5});
    // The pixel 488 maps to x = 3, the middle of the moved box; 232 maps to x = 1, left of its
    // edge at 2.5.
    EXPECT_EQ(pick({360 + 128, 640}), &back);
    EXPECT_EQ(pick({360 - 128, 640}), nullptr);
}
