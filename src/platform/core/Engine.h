// The engine: owns the scenes, the frame loop, the routine scheduler, the
// log, the input router, the back key and the run-time modules (physics,
// presentation, services).
//
// tick(dt) runs the frame phases in this order (FramePhase below):
//   input (sources, then routing, then the back key)  - Start -
//   fixed steps (FixedUpdate, then the phase: physics step and contacts)
//   update (Update, then the phase)  routines (due routines and delayed
//   calls, then the phase)  late work (requested scene changes, then the
//   phase)  draw  end of frame (deferred destruction, then the phase)
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DenseList.h"
#include "platform/core/Event.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"

class AssetCache;
class Engine;
class Behaviour;
class Component;
class GameObject;
class Transform;

// The phases of a frame, in the order tick() runs them.
enum class FramePhase { Input, FixedStep, Update, Routines, LateWork, Draw, EndOfFrame };
inline constexpr FramePhase framePhases[] = {FramePhase::Input,     FramePhase::FixedStep, FramePhase::Update,
                                             FramePhase::Routines,  FramePhase::LateWork,  FramePhase::Draw,
                                             FramePhase::EndOfFrame};
inline constexpr size_t framePhaseCount = std::size(framePhases);

// A run-time subsystem with a hook for each frame phase. Modules are
// created on first use by `Engine::module<M>()` and live as long as the
// engine. In a phase, modules run before the phase's joined handlers
// (Engine::phase), modules in the order they were created; nothing may
// depend on that order (input goes through the router after every source).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}   // input: write this frame's device input
    virtual void physicsStep() {}  // each fixed step, after FixedUpdate: simulate and deliver contacts
    virtual void afterUpdate() {}  // after Update
    virtual void lateWork() {}     // after this frame's scene changes
    virtual void draw() {}         // draw
    virtual void endFrame() {}     // end of frame, after deferred destruction
};

// What the drawing side offers the core: world points in logical screen
// pixels (scripted input in world coordinates uses it).
class ScreenMapping {
public:
    virtual ~ScreenMapping() = default;
    virtual Vector2 worldToScreen(Vector3 world) const = 0;
};

// The phone's back key (Escape on a desktop). Handlers that join later are
// asked first, so the topmost open panel closes first; the first one that
// returns true ends the press. When nobody takes it, the fallback runs.
class BackKey {
public:
    using Handler = std::function<bool()>;
    void join(const void* owner, Handler handler);
    void leave(const void* owner);
    // Queues a press; it is handled in this frame's input phase (or the next
    // frame's, when pressed later in the frame).
    void press() { ++pending_; }
    // What a press nobody takes does; set once (a second one throws, it
    // never silently replaces the first).
    void setFallback(std::function<void()> fallback);
    // Asked before every joined handler: a full-screen overlay above all
    // panels (an ad) takes the key while it is up. Empty to remove.
    void setFront(Handler handler) { front_ = std::move(handler); }
    size_t handlerCount() const { return handlers_.size(); }
    // Runs the queued presses; the engine calls it after routing input.
    void dispatch(Engine& engine);

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
    std::function<void()> fallback_;
    Handler front_;
    int pending_ = 0;
};

struct EngineOptions {
    bool headless = false;
    // The screen in device pixels: the picture of a headless run, the first
    // size of a window (which may then be resized).
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string assetsDir;  // empty: the assets/ folder of the source tree
    std::string dataDir;    // empty: the per-user data folder
    // Headless: false paints no frame until the presentation module is told
    // to (setPainting); a run that reads few pictures skips the rest.
    bool paintHeadless = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; gameplay code reaches the run time through it.
    static Engine& current();
    static bool exists();

    void tick(float dt);
    // Headless frames use a fixed dt of 1/60 s.
    static constexpr float headlessFrameTime = 1.0f / 60.0f;
    // Physics steps one frame may run; the rest of a longer backlog is dropped.
    static constexpr int maxStepsPerFrame = 120;

    template <class M>
    M& module() {
        auto found = modules_.find(typeid(M));
        if (found != modules_.end()) return static_cast<M&>(*found->second);
        auto created = std::make_unique<M>(*this);
        M& reference = *created;
        modules_.emplace(typeid(M), created.get());
        moduleOrder_.push_back(std::move(created));
        return reference;
    }
    template <class M>
    M* findModule() const {
        auto found = modules_.find(typeid(M));
        return found == modules_.end() ? nullptr : static_cast<M*>(found->second);
    }

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    const std::string& assetsDir() const { return assetsDir_; }
    std::string assetPath(const std::string& relative) const;
    const ProjectSettings& settings() const { return settings_; }
    ProjectSettings& settings() { return settings_; }

    SceneManager& scenes() { return scenes_; }
    AssetCache& assets();
    RoutineScheduler& routines() { return routines_; }
    Log& log() { return log_; }
    InputRouter& input() { return input_; }
    // The device pointer that input sources write (window events, scripts, tests).
    PointerState& pointer() { return input_.device(); }
    BackKey& backKey() { return backKey_; }

    // Handlers that run in a phase, after its modules, in the order they joined.
    Event<>& phase(FramePhase which) { return phases_[static_cast<size_t>(which)]; }
    // Raised when a transform is placed directly (the physics layer moves the body).
    Event<Transform&> transformPlaced;

    // One module offers a service that another reaches by type (the drawing
    // side's ScreenMapping). Offering a second one of a type is a mistake,
    // never a silent replacement.
    template <class T>
    void provide(T& service) {
        const void*& slot = provided_[typeid(T)];
        if (slot && slot != &service)
            throw std::logic_error(std::string("a ") + typeid(T).name() + " is already provided");
        slot = &service;
    }
    template <class T>
    void withdraw(const T& service) {
        auto found = provided_.find(typeid(T));
        if (found != provided_.end() && found->second == &service) provided_.erase(found);
    }
    template <class T>
    T* provided() const {
        auto found = provided_.find(typeid(T));
        return found == provided_.end() ? nullptr : static_cast<T*>(const_cast<void*>(found->second));
    }

    uint64_t frame() const { return frame_; }
    float time() const { return static_cast<float>(time_); }
    // The same sum kept in double, so long runs and dumps do not drift.
    double preciseTime() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return settings_.fixedDeltaTime; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Registration of callbacks, used by GameObject and Behaviour.
    void behaviourAwoken(Behaviour& behaviour);
    void behaviourGone(Behaviour& behaviour);
    void markForDestruction(GameObject& object);
    void markForDestruction(Component& component);
    // Runs one callback under the failure guard: a failure is logged with
    // the object's name and the frame goes on.
    void guarded(const Component* where, const char* callback, const std::function<void()>& body);
    // The same guard without the std::function, for the per-frame loops.
    template <class F>
    void guardedCall(const Component* where, const char* callback, F&& body) {
        try {
            body();
        } catch (const std::exception& error) {
            reportFailure(where, callback, error);
        } catch (...) {
            reportFailure(where, callback, std::runtime_error("a failure that is not a std::exception"));
        }
    }
    void reportFailure(const Component* where, const char* callback, const std::exception& error);

    // Destroys everything marked so far (end of frame; also used on scene change).
    void flushDestruction();

private:
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void disableTree(GameObject& object);
    void runOnDestroy(GameObject& object);
    void disable(Component& component);
    void runOnDestroy(Component& component);
    void tearDown(Component& component);
    void tearDownTree(GameObject& object);
    void startPending();
    void runFixedUpdates();
    void runUpdates();
    void runModules(FramePhase phase);

    EngineOptions options_;
    std::string assetsDir_;
    ProjectSettings settings_;
    std::unique_ptr<AssetCache> assets_;
    Log log_;
    InputRouter input_;
    BackKey backKey_;
    SceneManager scenes_;
    RoutineScheduler routines_;

    std::unordered_map<std::type_index, EngineModule*> modules_;
    std::vector<std::unique_ptr<EngineModule>> moduleOrder_;

    Event<> phases_[framePhaseCount];
    std::unordered_map<std::type_index, const void*> provided_;

    std::vector<Ref<Behaviour>> pendingStart_;
    DenseList<Behaviour, &Behaviour::updateSlot_> updates_;
    DenseList<Behaviour, &Behaviour::fixedUpdateSlot_> fixedUpdates_;
    std::vector<Ref<GameObject>> doomedObjects_;
    std::vector<Ref<Component>> doomedComponents_;

    uint64_t frame_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    float accumulator_ = 0;
    bool quitRequested_ = false;
};
