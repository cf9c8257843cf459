// A small world for hazard tests: the physics test scene's objects, bodies
// and boxes in one line each, the shipped templates, and probes that count what the hazards do
// to them.
//   HazardScene scene;
//   GameObject& victim = scene.victim("Victim", {0, 2});   // dynamic box that counts kills
//   scene.seconds(1);                                      // frames of one physics step each
#pragma once

#include <string>
#include <vector>

#include "game/IJumpable.h"
#include "game/IKillable.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTestScene.h"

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

// The physics test scene plus the hazards' own pieces.
class HazardScene : public PhysicsTestScene {
public:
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
};
