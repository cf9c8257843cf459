#include "rope/StageTip.h"

#include "platform/core/GameObject.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Text.h"
#include "rope/Rope.h"

namespace Tarnel {

// Shown as the stage is built, so the label's first rendering falls in the
// frame the fade still covers; shown again at Start for a tip whose fields
// were set after it was added.
void StageTip::Awake() { show(); }

void StageTip::Start() {
    cutsAtStart_ = Rope::CutCount();
    show();
}

void StageTip::show() {
    if (label) label->text = text;
    if (caption && height >= 0) {
        if (RectTransform* rect = caption->GetComponent<RectTransform>()) rect->anchoredPosition.y = height;
    }
    shown_ = !text.empty();
    if (caption) caption->SetActive(shown_);
}

void StageTip::Update() {
    if (!shown_ || Rope::CutCount() == cutsAtStart_) return;
    shown_ = false;
    if (caption) caption->SetActive(false);
}

}  // namespace Tarnel
