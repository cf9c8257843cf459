// The character's face and arms, switched with what happens to it: a
// worried look holding on while it hangs, wide eyes when it falls, a
// determined run, crosses for eyes when it dies, a grin and raised arms
// when it wins. After a win it steps into the doorway: it darkens and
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
    enum class Look { Hanging, Falling, Running, Dying, Winning };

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
    float fallSpeed = 2.5f;         // downward speed, units a second, that reads as falling
    float enterDoorDelay = 0.8f;    // seconds after arrival before it steps in
    float enterDoorDuration = 0.5f; // seconds to vanish into the doorway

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

    Look look_ = Look::Hanging;
    bool shown_ = false;
    float finishedFor_ = 0;
    float intoDoor_ = 0;
};

}  // namespace Tarnel
