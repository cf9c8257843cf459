// The character's face and arms, switched with what happens to it: a
// worried look holding on while it hangs, wide eyes when it falls, a
// determined run, crosses for eyes when it dies, a grin and raised arms
// when it wins; worried with its arms down, shaking its head, when it is
// stuck, and scared when nothing holds it any more. After a win it steps into the doorway: it darkens and
// fades out there. Sits on the visual model, whose mirroring the face and
// arm sprites copy.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

class GameObject;

namespace Tarnel {

class PlayerController;

class CharacterLooks : public Behaviour {
public:
    enum class Look { Hanging, Falling, Running, Dying, Winning, Stuck };

    Ref<PlayerController> player;  // empty: the one on a parent
    Ref<GameObject> hangingFace;
    Ref<GameObject> fallingFace;
    Ref<GameObject> runningFace;
    Ref<GameObject> dyingFace;
    Ref<GameObject> winningFace;
    Ref<GameObject> holdingArms;
    Ref<GameObject> runningArms;
    Ref<GameObject> cheeringArms;
    Ref<GameObject> limpArms;
    float fallSpeed = 2.5f;          // downward speed, units a second, that reads as falling
    float enterDoorDelay = 0.8f;     // seconds after arrival before it steps in
    float enterDoorDuration = 0.5f;  // seconds to vanish into the doorway
    float shakeAmount = 0.06f;       // units, side to side, while stuck
    float shakePeriod = 0.25f;       // seconds a shake

    void Awake() override;
    void Update() override;

    Look look() const { return look_; }
    // How far it has gone into the doorway, 0 (outside) to 1 (gone).
    float intoDoor() const { return intoDoor_; }

private:
    Look choose() const;
    void show(Look look);
    void mirrorParts();
    void stepIntoDoor();
    void shake();

    Look look_ = Look::Hanging;
    bool shown_ = false;
    float finishedFor_ = 0;
    float intoDoor_ = 0;
    float shakingFor_ = 0;
};

}  // namespace Tarnel
