// The bear: looks right, then left, along a 20-unit line half a unit above
// its origin; while it sees the character it walks toward it, stopping
// within a unit of it. A character entering its reach is killed 0.2 s
// later, even if the bear dies in between. Spikes and blasts kill the bear,
// which then lies where it fell; jump pads throw it, dead or alive.
#pragma once

#include "game/IJumpable.h"
#include "game/IKillable.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/Physics2D.h"

class Animator;
class ParticleSystem;
class Rigidbody2D;

namespace Tarnel {

class Bear : public Behaviour, public ContactListener, public IKillable, public IJumpable {
public:
    static constexpr float sightDistance = 20.0f;
    static constexpr float sightHeight = 0.5f;
    // Closer than this to the character (bounds included) it stands still.
    static constexpr float standDistance = 1.0f;
    static constexpr float attackDelay = 0.2f;

    LayerMask targetMask;
    float moveSpeed = 10;
    Ref<ParticleSystem> blood;
    bool disableCollisionOnDeath = true;

    void Kill() override;
    void Jump(float jumperForce) override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    bool IsAlive() const { return isAlive; }
    bool SeeTarget() const { return seeTarget; }
    Vector2 MoveDir() const { return moveDir; }

private:
    bool Sees(const RaycastHit2D& ray) const;
    Routine KillTarget(IKillable* target);
    void SettleBody();

    bool isAlive = true;
    bool seeTarget = false;
    float fallSpeed_ = 0;  // of the body after death, downward
    Vector2 moveDir;
    Ref<Rigidbody2D> target;
    Ref<Rigidbody2D> myRb;
    Ref<Animator> anim;
    RaycastHit2D hit;
};

}  // namespace Tarnel
