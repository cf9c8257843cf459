// A physics world for tests, in three lines:
//   PhysicsTestScene scene;
//   GameObject& ball = scene.dynamicCircle("Ball", {0, 5}, 0.5f);
//   scene.steps(50);                       // 50 physics steps of 0.02 s
//
// `ContactProbe` logs every contact its object receives into the scene's
// timeline, so a test reads as what happened step by step:
//   "step 12: Ball collision Floor", "step 13: Zone trigger Ball".
#pragma once

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

// The probe holds a pointer to the scene while the scene's probe() adds a ContactProbe, so each
// class needs the other. That is why the two callbacks are defined below, once both classes are
// complete.
class PhysicsTestScene;

class ContactProbe : public Behaviour, public ContactListener {
public:
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    // Set by probe(). While it is null, contacts are still kept in the two lists and only the
    // timeline line is skipped.
    PhysicsTestScene* scene = nullptr;
    // Copies, so a test can examine a collision after the step that reported it.
    std::vector<Collision2D> collisions;
    std::vector<Ref<Collider2D>> triggers;
};

class PhysicsTestScene {
public:
    PhysicsTestScene() = default;

    Engine& engine() { return *context.engine; }
    PhysicsWorld& world() { return engine().module<PhysicsWorld>(); }
    // Physics steps, each as one frame of exactly one fixed step.
    void steps(int count = 1) {
        for (int i = 0; i < count; ++i) engine().tick(engine().fixedDeltaTime());
    }
    // Adding a half rounds to the nearest step, because a quotient that lands just under a whole
    // number would lose a step in the cast: 1.5 s / 0.02 s gives 75.
    void seconds(float duration) { steps(static_cast<int>(duration / engine().fixedDeltaTime() + 0.5f)); }
    // The number of the physics step that ran last.
    int step() const {
        PhysicsWorld* found = context.engine->findModule<PhysicsWorld>();
        // Reads 0 while the engine has no physics world; looking it up this way lets a const
        // method ask without relying on one.
        return found ? static_cast<int>(found->stepCount()) : 0;
    }

    GameObject& object(const std::string& name, Vector2 position, const std::string& layer = "Default",
                       const std::string& tag = "Untagged") {
        GameObject& made = GameObject::Create(name);
        made.transform().setPosition(position);
        // The layer is set before body(), box() or circle() add anything, so shapes start out with
        // it. A later change counts only once the collider is placed again.
        made.setLayer(LayerMask::NameToLayer(layer));
        made.setTag(tag);
        return made;
    }
    Rigidbody2D& body(GameObject& object, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto& rb = object.AddComponent<Rigidbody2D>();
        rb.setBodyType(type);
        return rb;
    }
    BoxCollider2D& box(GameObject& object, Vector2 size, bool trigger = false, Vector2 offset = {}) {
        auto& collider = object.AddComponent<BoxCollider2D>();
        collider.setSize(size);
        collider.setIsTrigger(trigger);
        collider.setOffset(offset);
        return collider;
    }
    CircleCollider2D& circle(GameObject& object, float radius, bool trigger = false) {
        auto& collider = object.AddComponent<CircleCollider2D>();
        collider.setRadius(radius);
        collider.setIsTrigger(trigger);
        return collider;
    }
    // The probe keeps the address of this scene, so the scene must stay where it is while its
    // probes can still receive contacts.
    ContactProbe& probe(GameObject& object) {
        auto& added = object.AddComponent<ContactProbe>();
        added.scene = this;
        return added;
    }

    GameObject& dynamicCircle(const std::string& name, Vector2 position, float radius) {
        GameObject& made = object(name, position);
        body(made);
        circle(made, radius);
        return made;
    }
    // No Rigidbody2D is added, which is what makes the box immovable; collisions against it
    // therefore report a null rigidbody().
    GameObject& staticBox(const std::string& name, Vector2 position, Vector2 size, bool trigger = false) {
        GameObject& made = object(name, position);
        box(made, size, trigger);
        return made;
    }

    std::vector<std::string> errors() const { return context.errors(); }

    TestContext context;
    // Shared by all probes of the scene, in the order their callbacks run, so tests can compare
    // order across objects.
    std::vector<std::string> timeline;
};

inline void ContactProbe::OnTriggerEnter2D(Collider2D& other) {
    triggers.emplace_back(other);
    if (scene)
        scene->timeline.push_back("step " + std::to_string(scene->step()) + ": " + name() + " trigger " + other.name());
}

inline void ContactProbe::OnCollisionEnter2D(const Collision2D& collision) {
    collisions.push_back(collision);
    // Names the object the collision reports, whereas the trigger line names the other collider.
    // The two can differ when a collider sits on a child of its body's object.
    if (scene)
        scene->timeline.push_back("step " + std::to_string(scene->step()) + ": " + name() + " collision " +
                                  collision.gameObject().name());
}
