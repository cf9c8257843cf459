// A stage's one-line tip for a mechanic met for the first time: `caption`
// (the tip's backdrop with `label` on it) shows `text` from the start of the
// stage and goes at the first rope cut, when the player has plainly started.
// `height` places the caption (logical pixels from the bottom of the
// screen) where the stage leaves room for it; below 0 it stays where the
// template puts it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Text;

namespace Tarnel {

class StageTip : public Behaviour {
public:
    std::string text;
    Ref<Text> label;
    Ref<GameObject> caption;
    float height = -1;

    void Awake() override;
    void Start() override;
    void Update() override;

    bool isShown() const { return shown_; }

private:
    void show();
    long cutsAtStart_ = 0;
    bool shown_ = false;
};

}  // namespace Tarnel
