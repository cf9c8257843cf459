// A small rope lab: the lab scene (camera, sound, rope builder) and helpers
// to place anchors and build ropes in code.
#pragma once

#include <string>

#include "TestContext.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"
#include "rope/RopeRenderer.h"

enum class Body { None, Kinematic, Dynamic };

class RopeLab {
public:
    explicit RopeLab(const std::string& scene = "rope/lab.json", EngineOptions options = TestContext::headlessOptions())
        : context(std::move(options)) {
        context.engine->scenes().loadFileNow(TestContext::fixture(scene));
    }

    GameObject& anchor(const std::string& name, Vector3 position, const std::string& tag = "Untagged",
                       Body body = Body::Dynamic) {
        GameObject& object = GameObject::Create(name);
        object.setTag(tag);
        object.transform().setPosition(position);
        if (body != Body::None) {
            Rigidbody2D& rb = object.AddComponent<Rigidbody2D>();
            if (body == Body::Kinematic) rb.setBodyType(RigidbodyType2D::Kinematic);
            object.AddComponent<BoxCollider2D>().setSize({0.4f, 0.4f});
        }
        return object;
    }

    GameObject& player(Vector3 position) {
        GameObject& object = anchor("Player", position, "Player", Body::Dynamic);
        object.AddComponent<Tarnel::PlayerController>();
        return object;
    }

    Tarnel::Rope& rope(GameObject& a, GameObject& b, const std::string& name = "Rope 1") {
        Tarnel::Rope& made = GameObject::Create(name).AddComponent<Tarnel::Rope>();
        made.Generate(a, b);
        return made;
    }

    // Runs frames until the rope may be cut.
    void age() { context.runSeconds(Tarnel::Rope::minimumAge + 0.05f); }

    static bool isFading(const Tarnel::Rope& rope) { return rope.Renderer() && rope.Renderer()->isFading; }

    TestContext context;
};
