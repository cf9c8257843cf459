// A small rope lab: the lab scene (camera, sound, rope builder) and helpers
// to place anchors and build ropes in code.
#pragma once

#include <string>

#include "game/GameTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"
#include "rope/RopeRenderer.h"

// The game's lab with the rope builder (rope/lab.json).
class RopeLab : public GameLab {
public:
    explicit RopeLab(const std::string& scene = "rope/lab.json", EngineOptions options = TestContext::headlessOptions())
        : GameLab(scene, std::move(options)) {}

    // Generate runs before this returns, so a test can read the chain without running a frame. The
    // reference does not outlive the rope's object: a test that cuts the rope and then runs frames
    // should hold it in a Ref.
    Tarnel::Rope& rope(GameObject& a, GameObject& b, const std::string& name = "Rope 1") {
        Tarnel::Rope& made = GameObject::Create(name).AddComponent<Tarnel::Rope>();
        made.Generate(a, b);
        return made;
    }

    // Runs frames until the rope may be cut.
    void age() { context.runSeconds(Tarnel::Rope::minimumAge + 0.05f); }

    // A rope without a renderer counts as not fading, so an expectation of false does not prove
    // that a renderer exists.
    static bool isFading(const Tarnel::Rope& rope) { return rope.Renderer() && rope.Renderer()->isFading; }
};
