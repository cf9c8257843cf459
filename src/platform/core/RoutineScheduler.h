// Steps the routines and delayed calls once per frame (the routines phase).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Behaviour;
class Engine;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}

    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAll(const Behaviour& owner);
    void invoke(Behaviour& owner, const std::string& operation, float seconds);
    void cancelInvokes(const Behaviour& owner);
    void cancelInvoke(const Behaviour& owner, const std::string& operation);
    // Any pending call of that operation (or of any operation when empty).
    bool isInvoking(const Behaviour& owner, const std::string& operation = {}) const;
    // Resumes every routine whose wait is over and runs every due call.
    void step();
    size_t running() const { return routines_.size(); }

private:
    struct DelayedCall {
        Ref<Behaviour> owner;
        std::string operation;
        double dueAt;
    };
    // Resumes once; returns false when the routine has ended.
    bool resume(RoutineState& state);
    void arm(RoutineState& state);
    bool ready(RoutineState& state) const;
    void finish(RoutineState& state);

    Engine& engine_;
    std::vector<RoutineHandle> routines_;
    std::vector<DelayedCall> calls_;
};
