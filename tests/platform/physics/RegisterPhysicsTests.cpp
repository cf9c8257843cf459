/*
 * Loads scene files and checks that the values written in them arrive in the physics components,
 * and that a file with a bad value is turned down as a whole. Two tests share bodies_scene.json:
 * one reads its fields and then simulates a second, the other switches on an object that the file
 * leaves inactive. The Physics2D queries look at the shapes in the world, which the stored fields
 * alone would not prove.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "platform/core/Assets.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

TEST(RegisterPhysics, SceneFilesSetEveryPhysicsField) {
    PhysicsTestScene scene;
    scene.engine().scenes().loadFileNow(TestContext::fixture("physics/bodies_scene.json"));
    GameObject* swing = GameObject::Find("Swing");
    ASSERT_NE(swing, nullptr);
    auto* body = swing->GetComponent<Rigidbody2D>();
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(body->mass(), 2.5f);
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(body->linearDrag(), 0.1f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.2f);
    EXPECT_TRUE(body->fixedRotation());
    EXPECT_EQ(body->collisionDetection(), CollisionDetectionMode2D::Continuous);
    auto* circle = swing->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius(), 0.4f);
    EXPECT_EQ(circle->offset(), (Vector2{0, 0.1f}));
    auto* hinge = swing->GetComponent<HingeJoint2D>();
    GameObject* pin = GameObject::Find("Pin");
    EXPECT_EQ(hinge->connectedBody(), pin->GetComponent<Rigidbody2D>());
    EXPECT_EQ(hinge->anchor(), (Vector2{0, 0.5f}));
    // The swing is at y = 4 and its anchor 0.5 above that, so the joint sits at 4.5. Seen from the
    // pin at y = 6 this is 4.5 - 6 = -1.5.
    EXPECT_NEAR(hinge->connectedAnchor().y, -1.5f, 1e-4f) << "configured on adding: (0, 4.5) seen from the pin";
    EXPECT_TRUE(hinge->enableCollision());
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_FLOAT_EQ(hinge->limits().min, -45);
    EXPECT_FLOAT_EQ(hinge->limits().max, 45);
    EXPECT_TRUE(hinge->isActing());

    GameObject* blade = GameObject::Find("Blade");
    EXPECT_EQ(blade, nullptr) << "inactive objects are not found";
    // Asks on every layer, so null means that the inactive blade has no shape in the world, not
    // that a mask hid it.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}, LayerMask::everything()), nullptr);

    GameObject* ground = GameObject::Find("Ground");
    EXPECT_EQ(ground->GetComponent<EdgeCollider2D>()->points().size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPoint({0, -2}), ground->GetComponent<PolygonCollider2D>());
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, LayerMask::GetMask({"Ground"})),
              ground->GetComponent<EdgeCollider2D>());

    scene.seconds(1.0f);
    // Not held, it would have dropped about 2.5 units in this second at its gravity scale of 0.5.
    EXPECT_NEAR(swing->transform().position().y, 4, 0.02f) << "held by its hinge";
    EXPECT_TRUE(scene.errors().empty());
}

// Two switches must be on before the collider can be hit: the object's active state and the
// collider's own enabled flag. The test turns them on one at a time and queries after each, with
// no step in between, so both take effect at once.
TEST(RegisterPhysics, AnInactiveBladeWithADisabledTriggerComesInWhenSwitchedOn) {
    PhysicsTestScene scene;
    scene.engine().scenes().loadFileNow(TestContext::fixture("physics/bodies_scene.json"));
    GameObject* blade = nullptr;
    // Walks the roots because GameObject::Find does not return inactive objects.
    for (GameObject* root : scene.engine().scenes().roots())
        if (root->name() == "Blade") blade = root;
    ASSERT_NE(blade, nullptr);
    auto* box = blade->GetComponent<BoxCollider2D>();
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), (Vector2{0.5f, 0.25f}));
    EXPECT_TRUE(blade->GetComponent<Rigidbody2D>()->isKinematic());
    blade->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr) << "active, but the collider is still disabled";
    box->setEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), box);
}

TEST(RegisterPhysics, BadPhysicsFieldsRejectTheFileNamingTheField) {
    struct Case {
        const char* file;
        const char* mentions;
    };
    const Case cases[] = {
        {"physics/bad_body_type.json", "bodyType"},
        {"physics/bad_limits.json", "maximum"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that "Empty" below is the scene from before this very
        // load.
        PhysicsTestScene scene;
        try {
            scene.engine().scenes().loadFileNow(TestContext::fixture(c.file));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const std::exception& error) {
            std::string text = error.what();
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
        }
        EXPECT_EQ(scene.engine().scenes().activeScene()->name(), "Empty") << "the old scene stays";
    }
}
