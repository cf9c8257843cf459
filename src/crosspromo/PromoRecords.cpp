#include "crosspromo/PromoRecords.h"

#include "platform/core/Component.h"

PromoRoutineWithData::PromoRoutineWithData(Behaviour& owner, Routine target) : target_(std::move(target)) {
    routine_ = owner.StartCoroutine(Run());
}

Routine PromoRoutineWithData::Run() {
    // The wrapper lives as long as the handler field that holds it, which
    // outlasts this routine: the handler waits on it before replacing it.
    while (target_.moveNext()) {
        YieldInstruction step = target_.current();
        if (step.kind == YieldInstruction::Kind::Value) result = step.value;
        co_yield std::move(step);
    }
}
