// The engine: owns the scenes, the frame loop, the routine scheduler, the
// log and the run-time modules (physics, presentation, services).
//
// Frame order of tick(dt):
//   1 input  2 Start  3 physics steps (FixedUpdate, step, contacts)
//   4 Update  5 routines and delayed calls  6 scene changes  7 draw
//   8 deferred destruction
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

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

// A run-time subsystem with hooks into the frame. Modules are created on
// first use by `Engine::module<M>()` and live as long as the engine.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}   // step 1: fill this frame's input
    virtual void physicsStep() {}  // step 3, after FixedUpdate: simulate and deliver contacts
    virtual void draw() {}         // step 7
    virtual void endFrame() {}     // after step 8
};

struct EngineOptions {
    bool headless = false;
    std::string assetsDir;  // empty: the assets/ folder of the source tree
    std::string dataDir;    // empty: the per-user data folder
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
    PointerState& pointer() { return pointer_; }

    uint64_t frame() const { return frame_; }
    float time() const { return static_cast<float>(time_); }
    // The same sum kept in double, so long runs and dumps do not drift.
    double preciseTime() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return settings_.fixedDeltaTime; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Set by the physics layer: hears direct placement changes.
    std::function<void(Transform&)> onTransformChanged;
    // Set by the presentation layer: world point to logical screen pixels
    // (used by scripted input in world coordinates).
    std::function<Vector2(Vector3)> worldToScreen;
    // Set by the presentation layer: writes the last frame as PNG.
    std::function<bool(const std::string&)> screenshotWriter;
    // Extra per-frame step run right after the input step (scripted input).
    std::function<void()> onInput;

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

    // Destroys everything marked so far (step 8; also used on scene change).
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
    void compact(std::vector<Behaviour*>& list, bool isUpdate);

    EngineOptions options_;
    std::string assetsDir_;
    ProjectSettings settings_;
    std::unique_ptr<AssetCache> assets_;
    Log log_;
    PointerState pointer_;
    SceneManager scenes_;
    RoutineScheduler routines_;

    std::unordered_map<std::type_index, EngineModule*> modules_;
    std::vector<std::unique_ptr<EngineModule>> moduleOrder_;

    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Behaviour*> updates_;
    std::vector<Behaviour*> fixedUpdates_;
    bool updatesHaveHoles_ = false;
    bool fixedUpdatesHaveHoles_ = false;
    std::vector<Ref<GameObject>> doomedObjects_;
    std::vector<Ref<Component>> doomedComponents_;

    uint64_t frame_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    float accumulator_ = 0;
    bool quitRequested_ = false;
};
