/*
 * Checks how the physics world reports contacts, filters layers, steps with the engine's frames
 * and survives changes made at awkward moments. Tests build a PhysicsTestScene, attach probes, run
 * whole steps and then compare the shared timeline or final positions. ContactHandler covers what
 * a passive probe cannot: code that destroys, creates or throws while a contact is being
 * delivered. The later tests load scenes from files and alter or replace them before the first
 * step, when shapes exist but nothing has been simulated.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "PhysicsTestScene.h"

namespace {
// Runs test code from inside a contact notification.
class ContactHandler : public Behaviour, public ContactListener {
public:
    // Either function may stay empty; the callbacks check before calling, so a test sets only the
    // one it needs.
    std::function<void(Collider2D&)> onTrigger;
    std::function<void(const Collision2D&)> onCollision;
    void OnTriggerEnter2D(Collider2D& other) override {
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        if (onCollision) onCollision(collision);
    }
};

// Has no contact callbacks at all.
class Bystander : public Behaviour {};
}  // namespace

TEST(PhysicsWorld, ALandingIsOneCollisionForEachSideWithTheSpeedAtFirstTouch) {
    PhysicsTestScene scene;
    // The floor's top is at 0.5 and the ball's lowest point starts at 5.5 - 0.5 = 5, which leaves
    // the 4.5 units of fall used below.
    GameObject& floor = scene.staticBox("Floor", {0, 0}, {10, 1});
    scene.probe(floor);
    GameObject& ball = scene.dynamicCircle("Ball", {0, 5.5f}, 0.5f);
    scene.probe(ball);
    scene.seconds(3.0f);

    // 4.5 units of fall take about 0.96 s: the touch comes at step 48 or so.
    ASSERT_EQ(scene.timeline.size(), 2u);
    EXPECT_NE(scene.timeline[0].find(": Floor collision Ball"), std::string::npos) << scene.timeline[0];
    EXPECT_NE(scene.timeline[1].find(": Ball collision Floor"), std::string::npos) << scene.timeline[1];
    const Collision2D& hit = ball.GetComponent<ContactProbe>()->collisions.at(0);
    // The speed of an ideal fall, sqrt(2 * 9.81 * 4.5), about 9.4. One step of gravity changes the
    // speed by about 0.2, so the 0.3 margin covers a touch that falls between two steps.
    float impact = std::sqrt(2 * 9.81f * 4.5f);
    // The ball moves at about -9.4 and the floor at 0, so 0 - (-9.4) is positive here and negative
    // when seen from the floor.
    EXPECT_NEAR(hit.relativeVelocity().y, impact, 0.3f) << "the floor's velocity minus the ball's";
    EXPECT_NEAR(floor.GetComponent<ContactProbe>()->collisions.at(0).relativeVelocity().y, -impact, 0.3f);
    EXPECT_EQ(&hit.gameObject(), &floor);
    EXPECT_EQ(hit.otherCollider(), ball.GetComponent<Collider2D>());
    // rigidbody() belongs to the party that was hit, and the floor has none. The members with
    // "other" in their name describe the receiver's own side, here the ball.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.otherRigidbody(), ball.GetComponent<Rigidbody2D>());
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 0.01f) << "from the floor toward the ball";
}

TEST(PhysicsWorld, ContactsReachTheColliderObjectAndItsBodyObject) {
    PhysicsTestScene scene;
    scene.staticBox("Floor", {0, 0}, {10, 1});
    GameObject& cart = scene.object("Cart", {0, 3});
    scene.body(cart);
    scene.probe(cart);
    // Shares the cart's object with the probe but is no ContactListener, so delivery has to pass
    // over it.
    cart.AddComponent<Bystander>();
    GameObject& wheel = scene.object("Wheel", {0, 2});
    wheel.transform().SetParent(&cart.transform());
    scene.circle(wheel, 0.3f);
    scene.probe(wheel);
    scene.seconds(2.0f);
    std::vector<std::string> sides;
    // Drops the step prefix, so "step 25: Cart collision Floor" becomes "Cart collision Floor";
    // the exact step does not matter here.
    for (const std::string& line : scene.timeline) sides.push_back(line.substr(line.find(':') + 2));
    // Order matters: the collider's own object hears of the contact before the object that carries
    // the body.
    EXPECT_EQ(sides, (std::vector<std::string>{"Wheel collision Floor", "Cart collision Floor"}));
    // The other party seen from the floor is the cart: the wheel's body's object.
}

TEST(PhysicsWorld, TheCollisionMatrixDecidesWhichLayersMeet) {
    // In the project settings "Chain" meets neither "Chain" nor "Player".
    struct Case {
        const char* lower;
        const char* upper;
        bool meet;
    };
    // "Chain" and "Player" appear in both orders because a pair must be filtered the same way
    // whichever side is the falling one.
    const Case cases[] = {
        {"Chain", "Chain", false},  {"Chain", "Player", false}, {"Player", "Chain", false},
        {"Chain", "Default", true}, {"Player", "Ground", true},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& lower = scene.object("Lower", {0, 0}, c.lower);
        scene.box(lower, {4, 1});
        GameObject& upper = scene.object("Upper", {0, 2}, c.upper);
        scene.body(upper);
        scene.box(upper, {1, 1});
        scene.probe(upper);
        scene.seconds(1.5f);
        EXPECT_EQ(scene.timeline.size(), c.meet ? 1u : 0u) << c.lower << " / " << c.upper;
        // If they meet, the upper box comes to rest near y = 1. If not, 1.5 s of free fall takes
        // it from 2 to about -9, so the sign alone tells the cases apart.
        EXPECT_EQ(upper.transform().position().y > 0, c.meet) << c.lower << " / " << c.upper;
    }
}

TEST(PhysicsWorld, ANewLayerCountsOnceTheColliderIsPlacedAgain) {
    PhysicsTestScene scene;
    GameObject& rail = scene.object("Rail", {0, 0}, "Chain");
    scene.box(rail, {4, 1});
    GameObject& crate = scene.object("Crate", {0, 3}, "Chain");
    scene.body(crate);
    scene.box(crate, {1, 1});
    // One step first, so the crate is already simulated with its old layer when the layer changes.
    scene.steps(1);
    crate.setLayer(LayerMask::NameToLayer("Default"));
    // Writes back the same position. The value does not change, but the placing is what makes the
    // new layer count.
    crate.transform().setPosition(crate.transform().position());
    scene.seconds(1.5f);
    // At rest the crate's centre is at 0.5 + 0.5 = 1; 0.9 leaves room for slight overlap.
    EXPECT_GT(crate.transform().position().y, 0.9f) << "lands on the rail instead of falling through";
}

TEST(PhysicsWorld, HandlersMayDestroyAndCreateBodiesAndJoints) {
    PhysicsTestScene scene;
    GameObject& floor = scene.staticBox("Floor", {0, 0}, {20, 1});
    auto& handler = floor.AddComponent<ContactHandler>();
    std::vector<GameObject*> made;
    // Runs while a contact is being delivered, so the world must cope with colliders, bodies and
    // joints changing under it.
    handler.onCollision = [&](const Collision2D& collision) {
        GameObject& ball = collision.gameObject();
        Destroy(ball.GetComponent<Collider2D>());  // at once
        Destroy(ball);                             // at the end of the frame
        Rigidbody2D* previous = nullptr;
        for (int i = 0; i < 3; ++i) {
            GameObject& piece = scene.dynamicCircle("Piece", {static_cast<float>(i), 3}, 0.2f);
            auto& hinge = piece.AddComponent<HingeJoint2D>();
            // The first piece has no connected body and is pinned to the world; the next two hang
            // on the piece before. That makes three joints for three pieces.
            if (previous) hinge.setConnectedBody(previous);
            previous = piece.GetComponent<Rigidbody2D>();
            made.push_back(&piece);
        }
    };
    GameObject& ball = scene.dynamicCircle("Ball", {0, 2}, 0.5f);
    // Turns empty when the object is destroyed, so the test can ask about the ball without
    // touching the plain reference, which is dead by then.
    Ref<GameObject> ballRef(ball);
    scene.seconds(2.0f);
    EXPECT_FALSE(ballRef) << "destroyed at the end of its frame";
    // A second call would add three more pieces, so this also shows that neither the ball nor a
    // piece set off the handler again.
    ASSERT_EQ(made.size(), 3u) << "one landing, one handler call";
    EXPECT_EQ(scene.world().jointCount(), 3);
    EXPECT_NEAR(made[0]->transform().position().y, 3, 0.01f) << "pinned where it was made";
    EXPECT_TRUE(scene.errors().empty());
}

TEST(PhysicsWorld, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    PhysicsTestScene scene;
    GameObject& zone = scene.staticBox("Zone", {0, 0}, {4, 4}, true);
    zone.AddComponent<ContactHandler>().onTrigger = [](Collider2D&) {
        throw ConfigurationError("empty reference to Rope");
    };
    // Added after the throwing handler on the same object, so its timeline line shows that
    // delivery went on past the exception.
    scene.probe(zone);
    scene.dynamicCircle("Ball", {0, 0}, 0.5f);
    scene.steps(1);
    EXPECT_EQ(scene.timeline, std::vector<std::string>{"step 1: Zone trigger Ball"});
    auto errors = scene.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnTriggerEnter2D on 'Zone'"), std::string::npos) << errors[0];
}

TEST(PhysicsWorld, EachFrameStepsByTheFixedTimeWithTheProjectGravity) {
    PhysicsTestScene scene;
    // Sideways gravity with no vertical part: speed along x proves the setting is used, and an
    // unchanged y proves no default pull remains.
    scene.engine().settings().gravity = {3, 0};
    GameObject& ball = scene.dynamicCircle("Ball", {0, 0}, 0.5f);
    scene.context.run(30);  // 0.5 s of 1/60 s frames: 25 steps of 0.02 s
    EXPECT_EQ(scene.world().stepCount(), 25u);
    // 25 steps * 0.02 s * 3 = 1.5. Frames are shorter than a step, so 30 frames must yield 25
    // steps and not 30.
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->velocity().x, 1.5f, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 0, 1e-6f);
}

TEST(PhysicsWorld, TheEngineCanGoWhileBodiesAndJointsAreAlive) {
    // Held by pointer so that the teardown happens at reset(), inside the test, and the engine's
    // absence can be checked afterwards. The object references are dead from then on.
    auto scene = std::make_unique<PhysicsTestScene>();
    GameObject& pin = scene->object("Pin", {0, 5});
    Rigidbody2D& pinBody = scene->body(pin, RigidbodyType2D::Static);
    GameObject& weight = scene->dynamicCircle("Weight", {0, 4}, 0.3f);
    weight.AddComponent<HingeJoint2D>().setConnectedBody(&pinBody);
    scene->steps(3);
    // The teardown below really meets live bodies and a live joint; it must
    // end without touching freed Box2D objects (the sanitizer build sees it).
    EXPECT_GE(scene->world().bodyCount(), 2);
    EXPECT_EQ(scene->world().jointCount(), 1);
    scene.reset();
    EXPECT_FALSE(Engine::exists()) << "the engine went with the scene";
}

TEST(PhysicsWorld, ObjectsPlacedBetweenASceneLoadAndItsFirstStepMeetWhereTheyAreThen) {
    // The scene's shapes are in the world once it is loaded; whatever moves
    // before the first step must take its shapes along.
    struct Case {
        const char* how;
        // Plain function pointers suffice because the lambdas capture nothing.
        void (*place)(GameObject& zone, GameObject& crate);
        bool meets;
    };
    const Case cases[] = {
        {"crate placed in the zone",
         [](GameObject&, GameObject& crate) {
             crate.transform().setPosition({0, 0, 0});
         },
         true},
        {"zone placed on the crate",
         [](GameObject& zone, GameObject&) {
             zone.transform().setPosition({3.5f, 0, 0});
         },
         true},
        {"crate moved to the zone's edge by its body",
         [](GameObject&, GameObject& crate) {
             crate.GetComponent<Rigidbody2D>()->MovePosition({2, 0});
         },
         true},
        {"crate placed in the zone and back out",
         [](GameObject&, GameObject& crate) {
             crate.transform().setPosition({0, 0, 0});
             // The crate passes through the zone without a step in between, so only its last
             // position may count and no trigger is due.
             crate.transform().setPosition({3.5f, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        scene.engine().scenes().loadFileNow(TestContext::fixture("physics/zone_and_crate.json"));
        GameObject& zone = *GameObject::Find("Zone");
        GameObject& crate = *GameObject::Find("Crate");
        scene.probe(zone);
        c.place(zone, crate);
        scene.steps(1);
        std::vector<std::string> expected;
        if (c.meets) expected.push_back("step 1: Zone trigger Crate");
        EXPECT_EQ(scene.timeline, expected) << c.how;
        // Checked in every case, even when nothing meets: the crate's shape must lie where its
        // object now is, not where the file put it.
        EXPECT_TRUE(crate.GetComponent<Collider2D>()->OverlapPoint(crate.transform().position().xy())) << c.how;
        EXPECT_TRUE(scene.errors().empty()) << c.how;
    }
}

TEST(PhysicsWorld, ALargeSceneReplacedBeforeItsFirstStepLeavesNothingBehind) {
    PhysicsTestScene scene;
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 1200; ++i) {  // enough shapes that taking them down first settles their pairs
        objects.push_back({{"name", "Crate"},
                           {"position", {(i % 40) * 0.9, (i / 40) * 0.9, 0}},
                           {"components", {{{"type", "Rigidbody2D"}}, {{"type", "BoxCollider2D"}, {"size", {1, 1}}}}}});
    }
    std::string file = scene.engine().options().dataDir + "/crates.json";
    std::ofstream(file) << nlohmann::json{{"scene", "Crates"}, {"objects", objects}}.dump();
    scene.engine().scenes().loadFileNow(file);
    ASSERT_EQ(scene.world().bodyCount(), 1201) << "every crate and the world's fixed point";

    // No step has run since the first load, so the crates must go while their pairs are still
    // unprocessed.
    scene.engine().scenes().loadFileNow(TestContext::fixture("physics/zone_and_crate.json"));
    scene.probe(*GameObject::Find("Zone"));
    GameObject::Find("Crate")->transform().setPosition({0, 0, 0});
    scene.steps(1);
    // Any crate left behind would raise this count, and a stale pair could add a line to the
    // timeline below.
    EXPECT_EQ(scene.world().bodyCount(), 3) << "the zone, the crate and the fixed point";
    EXPECT_EQ(scene.timeline, std::vector<std::string>{"step 1: Zone trigger Crate"});
    EXPECT_TRUE(scene.errors().empty());
}
