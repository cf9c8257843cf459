#include "hazards/Bear.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/ParticleSystem.h"

namespace Tarnel {

void Bear::Awake() {
    anim = GetComponentInChildren<Animator>();
    myRb = GetComponent<Rigidbody2D>();
}

bool Bear::Sees(const RaycastHit2D& ray) const {
    if (!ray) return false;
    GameObject& object = ray.collider()->gameObject();
    // Both tests count: a tagged object that cannot be killed is ignored.
    return object.GetComponent<IKillable>() && object.CompareTag("Player");
}

void Bear::Update() {
    if (!isAlive) return;
    Vector2 origin = transform().position().xy() + Vector2(0, sightHeight);
    // The right-hand look comes first; the left one only if it found nothing.
    hit = Physics2D::Raycast(origin, {1, 0}, sightDistance, targetMask);
    if (Sees(hit)) {
        seeTarget = true;
        moveDir = {1, 0};
    } else {
        hit = Physics2D::Raycast(origin, {-1, 0}, sightDistance, targetMask);
        seeTarget = Sees(hit);
        moveDir = seeTarget ? Vector2(-1, 0) : Vector2(0, 0);
    }
    // The directions are unit vectors or zero, so the animator receives 1 or 0, not the real
    // speed.
    anim->SetFloat("Speed", moveDir.magnitude());
    // This may be the body of something other than the player; `seeTarget` is false then and keeps
    // it from being followed.
    target = hit.rigidbody();
}

// A dead bear stays where it fell: `seeTarget` keeps its last value after
// death, and walking on it slid the body across the stage, through the
// door, with its box switched off.
void Bear::FixedUpdate() {
    if (!isAlive) {
        SettleBody();
        return;
    }
    if (!seeTarget || !target) return;
    float x = myRb->position().x;
    float targetX = target->position().x;
    if (x >= targetX - standDistance && x <= targetX + standDistance) return;
    myRb->MovePosition(myRb->position() + moveDir * moveSpeed * Time::deltaTime());
}

void Bear::OnTriggerEnter2D(Collider2D& other) {
    if (!isAlive || !other.CompareTag("Player")) return;
    IKillable* killable = other.gameObject().GetComponent<IKillable>();
    if (!killable) return;
    StartCoroutine(KillTarget(killable));
    anim->SetTrigger("Attack");
}

Routine Bear::KillTarget(IKillable* target) {
    // A handle, so a character removed meanwhile is not called.
    Component* component = dynamic_cast<Component*>(target);
    Ref<Component> holder(component);
    co_yield WaitForSeconds{attackDelay};
    // A killable that is no Component leaves the holder empty from the start, so an empty holder
    // means removal only when `component` is set.
    if (!component || holder) target->Kill();
}

// A bear killed off the ground (thrown up into spikes, carried up by a lift)
// drops onto the ground under it and lies there, riding it if it moves. Its
// box is off, so nothing else meets the body: the fall follows a ray down.
void Bear::SettleBody() {
    if (!disableCollisionOnDeath) return;
    const BoxCollider2D* box = GetComponent<BoxCollider2D>();
    if (!box) return;
    float dt = Time::deltaTime();
    fallSpeed_ -= Physics2D::gravity().y * myRb->gravityScale() * dt;
    if (fallSpeed_ <= 0) return;
    Vector2 at = myRb->position();
    float centre = box->offset().y;
    float half = box->size().y * 0.5f;
    float step = fallSpeed_ * dt;
    RaycastHit2D ground =
        Physics2D::Raycast(at + Vector2(0, centre), {0, -1}, half + step, LayerMask::GetMask({"Ground"}));
    if (ground) {
        myRb->MovePosition({at.x, ground.point().y - (centre - half)});
        fallSpeed_ = 0;
        return;
    }
    myRb->MovePosition(at - Vector2(0, step));
}

void Bear::Kill() {
    if (!isAlive) return;
    isAlive = false;
    blood->Play();
    anim->SetTrigger("Die");
    if (!disableCollisionOnDeath) return;
    myRb->setVelocity({0, 0});
    myRb->setIsKinematic(true);
    BoxCollider2D* box = GetComponent<BoxCollider2D>();
    if (!box) throw ConfigurationError("Bear: '" + gameObject().name() + "' has no BoxCollider2D");
    box->setEnabled(false);
}

void Bear::Jump(float jumperForce) { myRb->setVelocity({0, jumperForce}); }

}  // namespace Tarnel
