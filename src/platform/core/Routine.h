// Routines: C++20 coroutines stepped once per frame by the run time.
//
// A routine yields what it waits for:
//   co_yield nullptr;                 one frame
//   co_yield WaitForSeconds{0.5f};    frame time
//   co_yield WaitUntil{predicate};    until the predicate holds
//   co_yield someHandle;              another routine (resumes the frame after it ends)
//   co_yield otherRoutine();          a nested routine, run to its end first
//   co_yield work;                    any std::shared_ptr<T> whose T has isDone()
//                                     (scene loads, web requests, pings)
//   co_yield 42;                      a plain value: stored as the last value, one frame
// A routine can also be stepped by hand with moveNext()/current(), which is
// how a wrapper passes the yields of an inner routine on.
#pragma once

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"

struct WaitForSeconds {
    float seconds = 0;
};

struct WaitUntil {
    std::function<bool()> condition;
};

class RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;
class Routine;

template <class T>
concept ReportsDone = requires(const T& work) {
    { work.isDone() } -> std::convertible_to<bool>;
};

struct YieldInstruction {
    enum class Kind { Frame, Seconds, Until, Handle, Nested, Value };
    Kind kind = Kind::Frame;
    float seconds = 0;
    std::function<bool()> until;
    RoutineHandle handle;
    std::shared_ptr<Routine> nested;
    std::any value;
};

class Routine {
public:
    struct promise_type {
        YieldInstruction current;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always yield_value(std::nullptr_t) { return set({}); }
        coro::suspend_always yield_value(WaitForSeconds wait) {
            YieldInstruction y;
            y.kind = YieldInstruction::Kind::Seconds;
            y.seconds = wait.seconds;
            return set(std::move(y));
        }
        coro::suspend_always yield_value(WaitUntil wait) {
            YieldInstruction y;
            y.kind = YieldInstruction::Kind::Until;
            y.until = std::move(wait.condition);
            return set(std::move(y));
        }
        coro::suspend_always yield_value(RoutineHandle handle) {
            YieldInstruction y;
            y.kind = YieldInstruction::Kind::Handle;
            y.handle = std::move(handle);
            return set(std::move(y));
        }
        coro::suspend_always yield_value(Routine&& nested);
        coro::suspend_always yield_value(YieldInstruction instruction) { return set(std::move(instruction)); }
        template <ReportsDone T>
        coro::suspend_always yield_value(std::shared_ptr<T> work) {
            YieldInstruction y;
            y.kind = YieldInstruction::Kind::Until;
            y.until = [work] { return work->isDone(); };
            return set(std::move(y));
        }
        template <class T>
        coro::suspend_always yield_value(T value) {
            YieldInstruction y;
            y.kind = YieldInstruction::Kind::Value;
            y.value = std::move(value);
            return set(std::move(y));
        }

    private:
        coro::suspend_always set(YieldInstruction y) {
            current = std::move(y);
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    // Runs to the next yield. False once the routine has ended; a failure
    // inside the routine is rethrown here.
    bool moveNext();
    const YieldInstruction& current() const { return handle_.promise().current; }
    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

private:
    explicit Routine(coro::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    coro::coroutine_handle<promise_type> handle_;
};

inline coro::suspend_always Routine::promise_type::yield_value(Routine&& nested) {
    YieldInstruction y;
    y.kind = YieldInstruction::Kind::Nested;
    y.nested = std::make_shared<Routine>(std::move(nested));
    return set(std::move(y));
}

class Behaviour;

// The scheduler's record of one running routine; handles share it.
class RoutineState {
public:
    bool isDone() const { return finished_; }
    const std::any& lastValue() const { return lastValue_; }
    template <class T>
    T lastValueAs() const {
        return std::any_cast<T>(lastValue_);
    }

private:
    friend class RoutineScheduler;
    Routine routine_;
    Ref<Behaviour> owner_;
    YieldInstruction waiting_;
    RoutineHandle child_;
    double resumeAt_ = 0;
    uint64_t yieldFrame_ = 0;
    uint64_t finishedFrame_ = 0;
    bool finished_ = false;
    std::any lastValue_;
};
