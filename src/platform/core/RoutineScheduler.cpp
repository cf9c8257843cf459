/*
 * Runs the coroutines and delayed calls that belong to behaviours. A routine runs to its first
 * yield in start, and arm records what it waits for. From then on step asks ready once per pass
 * and resumes and re-arms the routines whose wait is over. Ending a routine only marks its record;
 * step drops marked records after its loop, so indices hold while routine bodies run. Delayed
 * calls sit in their own list with a due time and run after the routines.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

bool Routine::moveNext() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    if (handle_.promise().error) {
        // The error is taken out of the promise as it is thrown, so it surfaces once; the
        // coroutine is then at its end and later calls return false.
        auto error = std::exchange(handle_.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return !handle_.done();
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->routine_ = std::move(routine);
    state->owner_ = owner;
    if (!owner.gameObject().activeInHierarchy()) {
        engine_.log().write(Log::Level::Error, "Coroutine couldn't be started because the game object '" +
                                                   owner.gameObject().name() + "' is inactive");
        // This record never enters routines_. Its finishedFrame_ stays 0, so a routine that waits
        // on the handle is released from frame 1 on.
        state->finished_ = true;
        return state;
    }
    // Listed before the body runs, so a stopAll made during the first step finds this routine too.
    routines_.push_back(state);
    // The body runs at once up to its first yield, so a routine started in
    // Start has done its first step before the first Update.
    if (resume(*state)) arm(*state);
    return state;
}

bool RoutineScheduler::resume(RoutineState& state) {
    bool running = false;
    Behaviour* owner = state.owner_.get();
    try {
        running = state.routine_.moveNext();
    } catch (const std::exception& error) {
        engine_.reportFailure(owner, "routine", error);
        running = false;
    }
    if (!running) finish(state);
    return running;
}

// Marks the record but leaves the coroutine frame alive, since a routine may stop itself while its
// body is still running. The early return keeps the first finishedFrame_ when it is stopped again.
void RoutineScheduler::finish(RoutineState& state) {
    if (state.finished_) return;
    state.finished_ = true;
    state.finishedFrame_ = engine_.frame();
    // A nested routine is part of its parent and stops with it.
    if (RoutineHandle child = std::move(state.child_)) finish(*child);
}

void RoutineScheduler::arm(RoutineState& state) {
    state.waiting_ = state.routine_.current();
    state.yieldFrame_ = engine_.frame();
    switch (state.waiting_.kind) {
        // A yield of 0.5 seconds at time 2.0 gives resumeAt_ 2.5.
        case YieldInstruction::Kind::Seconds: state.resumeAt_ = engine_.preciseTime() + state.waiting_.seconds; break;
        case YieldInstruction::Kind::Value: state.lastValue_ = state.waiting_.value; break;
        case YieldInstruction::Kind::Nested: {
            Behaviour* owner = state.owner_.get();
            // The nested routine is moved out and started as a full record of its own, so its
            // first step runs in this same frame.
            auto nested = std::move(*state.waiting_.nested);
            state.waiting_.nested.reset();
            if (owner) state.child_ = start(*owner, std::move(nested));
            break;
        }
        default: break;
    }
}

bool RoutineScheduler::ready(RoutineState& state) const {
    const auto& wait = state.waiting_;
    switch (wait.kind) {
        case YieldInstruction::Kind::Frame:
        case YieldInstruction::Kind::Value: return engine_.frame() > state.yieldFrame_;
        case YieldInstruction::Kind::Seconds:
            // The small tolerance absorbs rounding: with resumeAt_ 2.5, a time of 2.499995 is
            // enough. A wait of zero seconds still takes one frame.
            return engine_.frame() > state.yieldFrame_ && engine_.preciseTime() >= state.resumeAt_ - 1e-5;
        // The predicate is not called in the frame of the yield, and an empty one counts as met.
        case YieldInstruction::Kind::Until: return engine_.frame() > state.yieldFrame_ && (!wait.until || wait.until());
        case YieldInstruction::Kind::Handle: {
            const RoutineHandle& other = wait.handle;
            return !other || (other->finished_ && engine_.frame() > other->finishedFrame_);
        }
        case YieldInstruction::Kind::Nested: {
            const RoutineHandle& child = state.child_;
            // A child that ends in frame 10 lets its parent go on in frame 11.
            return !child || (child->finished_ && engine_.frame() > child->finishedFrame_);
        }
    }
    return true;
}

void RoutineScheduler::step() {
    // Routines started during this step wait for the next frame.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // A copy of the handle, because resuming can start routines and so move the vector's
        // elements.
        RoutineHandle state = routines_[i];
        if (state->finished_) continue;
        Behaviour* owner = state->owner_.get();
        // A routine whose object is inactive ends for good; it is not paused until the object is
        // active again.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            finish(*state);
            continue;
        }
        if (!ready(*state)) continue;
        if (resume(*state)) arm(*state);
    }
    std::erase_if(routines_, [](const RoutineHandle& s) { return s->finished_; });

    if (calls_.empty()) return;
    std::vector<DelayedCall> due;
    double now = engine_.preciseTime();
    // Waiting calls go to the front and due ones to the back, both in the order they were asked
    // for. The due ones leave calls_ before any runs, because an operation may itself call invoke
    // or cancelInvoke.
    auto split = std::stable_partition(calls_.begin(), calls_.end(),
                                       [now](const DelayedCall& c) { return c.dueAt > now + 1e-5; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    for (auto& call : due) {
        Behaviour* owner = call.owner.get();
        if (!owner) continue;
        const auto* operation = owner->type().operation(call.operation);
        if (!operation) continue;  // reported when it was asked for
        engine_.guardedCall(owner, call.operation.c_str(), [operation, owner] { (*operation)(*owner); });
    }
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (handle) finish(*handle);
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    for (auto& state : routines_) {
        if (state->owner_.get() == &owner) finish(*state);
    }
}

void RoutineScheduler::invoke(Behaviour& owner, const std::string& operation, float seconds) {
    if (!owner.type().operation(operation)) {
        engine_.log().write(Log::Level::Error,
                            "Trying to Invoke method: " + owner.typeName() + "." + operation + " couldn't be called.");
        return;
    }
    // Negative delays count as zero. Asking twice for the same operation queues two calls.
    calls_.push_back({Ref<Behaviour>(owner), operation, engine_.preciseTime() + std::max(0.0f, seconds)});
}

void RoutineScheduler::cancelInvokes(const Behaviour& owner) {
    // Calls whose owner is already gone are dropped along the way.
    std::erase_if(calls_, [&owner](const DelayedCall& c) { return c.owner.get() == &owner || !c.owner; });
}

void RoutineScheduler::cancelInvoke(const Behaviour& owner, const std::string& operation) {
    std::erase_if(calls_, [&](const DelayedCall& c) { return c.owner.get() == &owner && c.operation == operation; });
}

bool RoutineScheduler::isInvoking(const Behaviour& owner, const std::string& operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.owner.get() == &owner && (operation.empty() || c.operation == operation);
    });
}
