/*
 * Steps the inner routine by hand, so each value it yields can be copied into the shared result
 * before the step is moved on to the scheduler.
 */
#include "crosspromo/PromoRecords.h"

#include "platform/core/Component.h"

PromoRoutineWithData::PromoRoutineWithData(Behaviour& owner, Routine target) {
    routine_ = owner.StartCoroutine(Run(std::move(target), result_));
}

Routine PromoRoutineWithData::Run(Routine target, std::shared_ptr<std::any> result) {
    while (target.moveNext()) {
        YieldInstruction step = target.current();
        if (step.kind == YieldInstruction::Kind::Value) *result = step.value;
        co_yield std::move(step);
    }
}
