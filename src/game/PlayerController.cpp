/*
 * Drives the character from hanging to running to arrival or death. Update probes for ground
 * before it steers, so the frame that lands him also takes his first running step. Arrival, a kill
 * and giving up each set the final state, fire OnRopeFade and then report to the game manager, and
 * steering runs in the Running state only.
 */
#include "game/PlayerController.h"

#include "game/GameManager.h"
#include "game/Utilities.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/ParticleSystem.h"

namespace Tarnel {

void PlayerController::Awake() {
    anim = GetComponentInChildren<Animator>();
    if (GameObject* door = GameObject::FindWithTag("Door")) finish = door->transform();
    myRB = GetComponent<Rigidbody2D>();
    playerState = PlayerState::Tied;
}

void PlayerController::Update() {
    CheckGround();
    if (playerState == PlayerState::Running) RunToDoor();
}

Vector2 PlayerController::groundProbeCentre() const {
    return transform().position().xy() + transform().up() * groundChecOffset;
}

void PlayerController::CheckGround() {
    bool grounded = Physics2D::OverlapCircle(groundProbeCentre(), groundCheckRadius, groundLayer) != nullptr;
    // The setter runs on a change only, so the animator and the landing code are not triggered
    // again on each frame of standing.
    if (grounded != IsGrounded()) IsGrounded(grounded);
}

void PlayerController::IsGrounded(bool value) {
    isGrounded = value;
    anim->SetBool("Grounded", value);
    // Later landings, or leaving the ground, only update the animator: the rope is let go from
    // Tied alone.
    if (!value || playerState != PlayerState::Tied) return;
    rope->SetActive(false);
    playerState = PlayerState::Running;
    OnRopeFade.invoke();
}

void PlayerController::RunToDoor() {
    if (!alive || halted) return;
    Vector2 position = transform().position().xy();
    Vector2 arrival = finish->position().xy() + Vector2(0, arrivalHeight);
    bool falling = myRB->velocity().y < -arrivalFallSpeed;
    if (!falling && Utilities::CloseEnought(position, arrival, arrivalTolerance)) {
        Finish();
        return;
    }

    float doorX = finish->position().x;
    Vector2 direction;
    float facing = 0;
    if (doorX < position.x - steerDeadZone) {
        direction = {-1, 0};
        facing = 90;
    } else if (doorX > position.x + steerDeadZone) {
        direction = {1, 0};
        facing = -90;
    }
    mesh->setLocalEulerAngles({0, facing, 0});

    Vector2 current = myRB->velocity();
    Vector2 wanted = direction * runSpeed + Vector2(0, current.y);
    // Each frame closes a fifth of the gap: at runSpeed 10 from rest, the sideways speed goes 0,
    // 2, 3.6. In the dead zone the wanted speed is 0, so the same blend brakes him. The vertical
    // speed equals its target and stays as it was.
    Vector2 blended = current + (wanted - current) * velocityBlend;
    myRB->setVelocity(blended);
    anim->SetFloat("MoveSpeed", blended.magnitude());
}

void PlayerController::Finish() {
    playerState = PlayerState::Finished;
    // A kinematic body is no longer pulled by gravity, so he stays at the door.
    myRB->setIsKinematic(true);
    myRB->setVelocity({0, 0});
    mesh->setLocalEulerAngles({0, 0, 0});
    anim->SetBool("Finished", true);
    OnRopeFade.invoke();
    GameManager::Instance->Win();
}

void PlayerController::Kill() {
    playerState = PlayerState::Dead;
    alive = false;
    blood->Play();
    rope->SetActive(false);
    anim->SetTrigger("Die");
    myRB->setVelocity({0, 0});
    OnRopeFade.invoke();
    GameManager::Instance->Lost();
}

void PlayerController::GiveUp() {
    if (!alive) return;
    playerState = PlayerState::Dead;
    alive = false;
    rope->SetActive(false);
    OnRopeFade.invoke();
    GameManager::Instance->Lost();
}

// Replaces the whole velocity, so any sideways speed is dropped too.
void PlayerController::Jump(float jumperForce) { myRB->setVelocity({0, jumperForce}); }

}  // namespace Tarnel
