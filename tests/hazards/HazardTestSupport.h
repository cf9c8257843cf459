// A small world for hazard tests: objects, bodies and boxes in one line
// each, the shipped templates, and probes that count what the hazards do
// to them.
//   HazardScene scene;
//   GameObject& victim = scene.victim("Victim", {0, 2});   // dynamic box that counts kills
//   scene.seconds(1);                                      // frames of one physics step each
#pragma once

#include <string>
#include <vector>

#include "TestContext.h"
#include "game/IJumpable.h"
#include "game/IKillable.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

// Something killable that only counts.
class KillProbe : public Behaviour, public Tarnel::IKillable {
public:
    void Kill() override { ++kills; }
    int kills = 0;
};

// Something jumpable that records each force and jumps like the character.
class JumpProbe : public Behaviour, public Tarnel::IJumpable {
public:
    void Jump(float jumperForce) override {
        forces.push_back(jumperForce);
        GetComponent<Rigidbody2D>()->setVelocity({0, jumperForce});
    }
    std::vector<float> forces;
};

class HazardScene {
public:
    Engine& engine() { return *context.engine; }

    // Frames of exactly one physics step each, so every frame runs one.
    void steps(int count = 1) {
        for (int i = 0; i < count; ++i) engine().tick(engine().fixedDeltaTime());
    }
    void seconds(float duration) { steps(static_cast<int>(duration / engine().fixedDeltaTime() + 0.5f)); }

    GameObject& object(const std::string& name, Vector2 position, const std::string& layer = "Default",
                       const std::string& tag = "Untagged") {
        GameObject& made = GameObject::Create(name);
        made.transform().setPosition(position);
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
    // A wide static floor whose top lies at `top`.
    GameObject& floor(float top, const std::string& tag = "Floor") {
        GameObject& made = object("Floor", {0, top - 0.5f}, "Ground", tag);
        box(made, {40, 1});
        return made;
    }
    // A dynamic 0.4 box that counts its kills.
    KillProbe& victim(const std::string& name, Vector2 position, const std::string& layer = "Default") {
        GameObject& made = object(name, position, layer);
        body(made);
        box(made, {0.4f, 0.4f});
        return made.AddComponent<KillProbe>();
    }
    GameObject& prefab(const std::string& path, Vector2 position) {
        Prefab loaded{engine().assets().loadTemplate(path)};
        return Instantiate(loaded, Vector3(position), Vector3{});
    }

    // Live objects whose name starts with `prefix` ("Explosion" matches its clones).
    int countNamed(const std::string& prefix) const {
        int count = 0;
        forEachLoadedObject([&](GameObject& object) {
            if (!object.isMarkedForDestruction() && object.name().rfind(prefix, 0) == 0) ++count;
            return false;
        });
        return count;
    }

    std::vector<std::string> errors() const { return context.errors(); }

    TestContext context;
};
