// The character: hangs on its ropes until its feet touch ground, then lets
// go and runs to the exit door; arriving wins the stage, being killed loses
// it, both through the game manager. `OnRopeFade` tells the ropes tied to
// it when to fade: on landing, on arrival and on death.
//
// Ropes subscribe with `OnRopeFade.add(this, handler)` and leave with
// `OnRopeFade.remove(this)`.
#pragma once

#include "game/IJumpable.h"
#include "game/IKillable.h"
#include "game/RegisterGame.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

class Animator;
class ComponentRegistry;
class GameObject;
class ParticleSystem;
class Rigidbody2D;
class Transform;

namespace Tarnel {

enum class PlayerState : int { Tied = 0, Running = 1, Finished = 2, Dead = 3 };

class PlayerController : public Behaviour, public IKillable, public IJumpable {
public:
    using OnRopeFadeAction = Event<>::Handler;

    // The arrival point lies this far above the door's origin...
    static constexpr float arrivalHeight = 0.7f;
    // ...and is reached within this distance.
    static constexpr float arrivalTolerance = 0.3f;
    // A character falling faster than this does not arrive: it lands first,
    // so it never freezes in the air after dropping past the point.
    static constexpr float arrivalFallSpeed = 1.0f;
    // Closer than this to the door horizontally, the character stops steering.
    static constexpr float steerDeadZone = 0.15f;
    static constexpr float velocityBlend = 0.2f;

    Event<> OnRopeFade;
    PlayerState playerState = PlayerState::Tied;
    float runSpeed = 10;
    float groundCheckRadius = 0.1f;
    float groundChecOffset = 0;
    LayerMask groundLayer;
    Ref<Transform> mesh;
    Ref<GameObject> rope;
    Ref<ParticleSystem> blood;

    void Kill() override;
    void Jump(float jumperForce) override;
    // Lost without a hazard (stuck, or hanging from nothing): the loss
    // without blood. Once only.
    void GiveUp();
    // A loss has been declared and he reacts before it: he runs no more and
    // the door does not take him, so a declared loss never turns into a win.
    void Halt() { halted = true; }

    void Awake() override;
    void Update() override;

    bool isAlive() const { return alive; }
    Vector2 groundProbeCentre() const;

private:
    friend void ::registerGameComponents(ComponentRegistry& registry);

    bool IsGrounded() const { return isGrounded; }
    void IsGrounded(bool value);
    void CheckGround();
    void RunToDoor();
    void Finish();

    bool alive = true;
    bool halted = false;
    bool isGrounded = false;
    Ref<Animator> anim;
    Ref<Transform> finish;
    Ref<Rigidbody2D> myRB;
};

}  // namespace Tarnel

template <>
struct EnumNames<Tarnel::PlayerState> {
    static constexpr std::pair<const char*, Tarnel::PlayerState> values[] = {
        {"Tied", Tarnel::PlayerState::Tied},
        {"Running", Tarnel::PlayerState::Running},
        {"Finished", Tarnel::PlayerState::Finished},
        {"Dead", Tarnel::PlayerState::Dead},
    };
};
