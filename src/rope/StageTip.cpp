#include "rope/StageTip.h"

#include "platform/core/GameObject.h"
#include "platform/presentation/Text.h"
#include "rope/Rope.h"

namespace Tarnel {

void StageTip::Start() {
    cutsAtStart_ = Rope::CutCount();
    if (label) label->text = text;
    shown_ = !text.empty();
    if (caption) caption->SetActive(shown_);
}

void StageTip::Update() {
    if (!shown_ || Rope::CutCount() == cutsAtStart_) return;
    shown_ = false;
    if (caption) caption->SetActive(false);
}

}  // namespace Tarnel
