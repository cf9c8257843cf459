/*
 * Drives the game frame by frame and owns what runs in it. tick() walks the phases in a fixed
 * order; each does the engine's own work, then the modules' hooks, then the joined handlers. A
 * behaviour that awakes is queued, gets its Start in the next input phase and from then on sits in
 * the update lists until behaviourGone() takes it out. Destruction is only marked during the frame
 * and carried out by flushDestruction(). Callbacks into behaviours run under guardedCall(), so one
 * that throws is logged and the frame continues.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace {
// Set by the constructor; a later engine takes the place of an earlier one.
Engine* currentEngine = nullptr;

// The first match wins: the environment variable, an installed game's folder, the folder set at
// build time, then "assets" under the working directory.
std::string defaultAssetsDir() {
    if (const char* fromEnvironment = std::getenv("TARNEL_ASSETS")) return fromEnvironment;
    // An installed game keeps its data in <prefix>/share/tarnel beside <prefix>/bin/tarnel.
    std::error_code error;
    // Where this link does not exist the call sets `error`, and the installed folder is not tried.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // /opt/bin/tarnel gives /opt/share/tarnel/assets: one parent drops the program's name, the
        // next drops bin.
        std::filesystem::path installed = program.parent_path().parent_path() / "share" / "tarnel" / "assets";
        if (std::filesystem::is_regular_file(installed / "build.json", error)) return installed.string();
    }
#ifdef TARNEL_DEFAULT_ASSETS
    return TARNEL_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), input_(*this), scenes_(*this), routines_(*this) {
    // Set before the settings and the build list are read, so code they call can already use
    // Engine::current().
    currentEngine = this;
    // Absolute, so a path resolved once never gets the folder put in front again.
    assetsDir_ = std::filesystem::absolute(options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir)
                     .lexically_normal()
                     .string();
    std::string settingsFile = assetPath("settings/project.json");
    // Both files are optional: without this one the settings keep their defaults, without the next
    // no build list is loaded.
    if (std::filesystem::exists(settingsFile)) settings_ = ProjectSettings::load(settingsFile);
    std::string buildFile = assetPath("build.json");
    if (std::filesystem::exists(buildFile)) scenes_.loadBuildList(buildFile);
    scenes_.waitForBackgroundParse = options_.headless;
}

Engine::~Engine() {
    // Scenes go first, while modules, routines and update lists still exist: OnDisable, OnDestroy
    // and the teardown may use them.
    scenes_.unloadAll();
    flushDestruction();
    updates_.clear();
    fixedUpdates_.clear();
    // This list owns the modules; modules_ only points at them.
    moduleOrder_.clear();
    modules_.clear();
    if (currentEngine == this) currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) throw ConfigurationError("no engine is running");
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

// An absolute path comes back unchanged, so resolving twice does no harm: with /data/assets,
// "a.png" becomes /data/assets/a.png and stays so on a second call.
std::string Engine::assetPath(const std::string& relative) const {
    if (relative.empty() || relative.front() == '/') return relative;
    return (std::filesystem::path(assetsDir_) / relative).string();
}

AssetCache& Engine::assets() {
    if (!assets_) assets_ = std::make_unique<AssetCache>(assetsDir_);
    return *assets_;
}

void Engine::runModules(FramePhase phase) {
    // By index: a hook may create a module (an ad event handler that stores
    // a setting for the first time), which grows the list.
    for (size_t i = 0; i < moduleOrder_.size(); ++i) {
        EngineModule& module = *moduleOrder_[i];
        switch (phase) {
            case FramePhase::Input: module.beginFrame(); break;
            case FramePhase::FixedStep: module.physicsStep(); break;
            case FramePhase::Update: module.afterUpdate(); break;
            case FramePhase::Routines: break;
            case FramePhase::LateWork: module.lateWork(); break;
            case FramePhase::Draw: module.draw(); break;
            case FramePhase::EndOfFrame: module.endFrame(); break;
        }
    }
    // Written with `this->` because the parameter hides the member function of the same name.
    this->phase(phase).invoke();
}

void Engine::tick(float dt) {
    ++frame_;
    log_.setFrame(frame_);
    deltaTime_ = dt;
    // Time moves before the phases, so every callback of this frame sees the time with dt
    // included.
    time_ += dt;

    for (FramePhase phase : framePhases) {
        switch (phase) {
            case FramePhase::Input:
                input_.beginFrame();
                runModules(phase);
                // Every source has written the device state: one routing.
                input_.route();
                backKey_.dispatch(*this);
                // Comes before the fixed steps and the update, so a behaviour has had its Start
                // before its first FixedUpdate or Update.
                startPending();
                break;
            case FramePhase::FixedStep: {
                // What is left over waits for the next frame: with a step of 0.02 s, a frame of
                // 0.05 s runs two steps and keeps 0.01 s, and the next such frame runs three.
                accumulator_ += dt;
                const float step = fixedDeltaTime();
                // A small tolerance keeps 1/60 s frames from drifting a step late. A
                // step too short for the frame (a bad setting) is capped, not run for ever.
                int steps = 0;
                while (accumulator_ >= step - 1e-6f && steps < maxStepsPerFrame) {
                    // FixedUpdate and the physics hooks read the step from deltaTime(); the
                    // frame's dt is put back after the loop for the later phases.
                    deltaTime_ = step;
                    runFixedUpdates();
                    runModules(phase);
                    accumulator_ -= step;
                    ++steps;
                }
                // Reaching the cap drops the backlog, or the following frames would have to work
                // it off too. A NaN or infinite sum is reset because adding dt could never make it
                // finite again.
                if (steps == maxStepsPerFrame || !std::isfinite(accumulator_)) accumulator_ = 0;
                deltaTime_ = dt;
                break;
            }
            case FramePhase::Update:
                runUpdates();
                runModules(phase);
                break;
            case FramePhase::Routines:
                routines_.step();
                runModules(phase);
                break;
            case FramePhase::LateWork:
                // Scenes change only after the updates and routines of the frame have run, and
                // before the modules' late work, which sees the new state.
                scenes_.applyPendingChanges();
                runModules(phase);
                break;
            case FramePhase::Draw: runModules(phase); break;
            case FramePhase::EndOfFrame:
                // Runs before the hooks, so they no longer meet objects destroyed in this frame.
                flushDestruction();
                runModules(phase);
                break;
        }
    }
}

void BackKey::join(const void* owner, Handler handler) { handlers_.emplace_back(owner, std::move(handler)); }

void BackKey::setFallback(std::function<void()> fallback) {
    if (fallback_) throw std::logic_error("the back key already has a fallback");
    fallback_ = std::move(fallback);
}

// Removes every handler the owner joined; an owner without one changes nothing.
void BackKey::leave(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
}

void BackKey::dispatch(Engine& engine) {
    // The count drops after a press is handled, so a press queued by a handler is still dealt with
    // in this loop.
    for (; pending_ > 0; --pending_) {
        bool taken = false;
        if (front_) engine.guardedCall(nullptr, "back key", [&] { taken = front_(); });
        // A copy: a handler may close its panel and leave.
        auto asked = handlers_;
        for (auto it = asked.rbegin(); it != asked.rend() && !taken; ++it) {
            // A handler that throws leaves `taken` false, and the next one is asked. One that
            // joins during this press is first asked at the next.
            engine.guardedCall(nullptr, "back key", [&] { taken = it->second(); });
        }
        if (!taken && fallback_) engine.guardedCall(nullptr, "back key", [&] { fallback_(); });
    }
}

void Engine::behaviourAwoken(Behaviour& behaviour) {
    constexpr uint32_t frameCallbacks = Callback::Start | Callback::Update | Callback::FixedUpdate;
    // Queues a behaviour at most once, and only if it has a callback the frame loop calls; others
    // never enter the update lists.
    if (behaviour.started_ || behaviour.queuedForStart_ || !(behaviour.callbacks() & frameCallbacks)) return;
    behaviour.queuedForStart_ = true;
    pendingStart_.emplace_back(behaviour);
}

void Engine::startPending() {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Behaviour>> pending;
    // Start may awake further behaviours. They go to the emptied list and wait for the next frame,
    // and this loop's vector stays untouched.
    pending.swap(pendingStart_);
    for (auto& entry : pending) {
        Behaviour* behaviour = entry.get();
        if (!behaviour) continue;
        // Cleared before the checks: a disabled behaviour left marked as queued would be turned
        // away by behaviourAwoken() later.
        behaviour->queuedForStart_ = false;
        // One that was disabled meanwhile is queued again when it is enabled.
        if (behaviour->started_ || !behaviour->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not repeated; the behaviour still gets
        // its updates.
        behaviour->started_ = true;
        uint32_t callbacks = behaviour->callbacks();
        if (callbacks & Callback::Update) updates_.add(*behaviour);
        if (callbacks & Callback::FixedUpdate) fixedUpdates_.add(*behaviour);
        if (callbacks & Callback::Start) guardedCall(behaviour, "Start", [behaviour] { behaviour->Start(); });
    }
}

void Engine::runFixedUpdates() {
    for (size_t i = 0; i < fixedUpdates_.size(); ++i) {
        Behaviour* behaviour = fixedUpdates_[i];
        // A behaviour that left during the loop is a null entry. A disabled one keeps its place
        // and is skipped, so it need not join again when enabled.
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        guardedCall(behaviour, "FixedUpdate", [behaviour] { behaviour->FixedUpdate(); });
    }
    // Closing the holes inside the loop would shift later entries down and skip one.
    fixedUpdates_.compact();
}

void Engine::runUpdates() {
    for (size_t i = 0; i < updates_.size(); ++i) {
        Behaviour* behaviour = updates_[i];
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        guardedCall(behaviour, "Update", [behaviour] { behaviour->Update(); });
    }
    updates_.compact();
}

// Works for a behaviour that never started too: removing one that is not in a list has no effect.
void Engine::behaviourGone(Behaviour& behaviour) {
    updates_.remove(behaviour);
    fixedUpdates_.remove(behaviour);
    routines_.stopAll(behaviour);
    routines_.cancelInvokes(behaviour);
}

// The object keeps its place and its callbacks until the flush. The flag keeps it from being
// listed twice; children are not marked themselves.
void Engine::markForDestruction(GameObject& object) {
    if (object.markedForDestruction_) return;
    object.markedForDestruction_ = true;
    doomedObjects_.emplace_back(object);
}

void Engine::markForDestruction(Component& component) {
    if (component.markedForDestruction_) return;
    if (&component == &component.gameObject().transform()) {
        log_.write(Log::Level::Error, "Destroying the transform of '" + component.name() + "' is not allowed");
        return;
    }
    // Set before the hook, so destroying the same component again from inside it returns at once.
    component.markedForDestruction_ = true;
    guarded(&component, "Destroy", [&component] { component.onMarkedForDestruction(); });
    doomedComponents_.emplace_back(component);
}

// Destruction runs in three passes over the doomed tree: OnDisable, then
// OnDestroy (so every handler still finds its neighbours in place), then the
// run-time components leave the world and the behaviours their schedules.
void Engine::disable(Component& component) {
    if (!component.isBehaviour()) return;
    auto& behaviour = static_cast<Behaviour&>(component);
    if (!behaviour.enabledCalled_) return;
    // Cleared before the call, so OnDisable runs once even if it throws or leads back here.
    behaviour.enabledCalled_ = false;
    if (behaviour.callbacks() & Callback::OnDisable)
        guardedCall(&behaviour, "OnDisable", [&behaviour] { behaviour.OnDisable(); });
}

void Engine::runOnDestroy(Component& component) {
    if (!component.isBehaviour()) return;
    auto& behaviour = static_cast<Behaviour&>(component);
    // A behaviour that never awoke gets no OnDestroy, and one that has had it gets no second.
    if (!behaviour.awoken_ || behaviour.destroyCalled_) return;
    behaviour.destroyCalled_ = true;
    if (behaviour.callbacks() & Callback::OnDestroy)
        guardedCall(&behaviour, "OnDestroy", [&behaviour] { behaviour.OnDestroy(); });
}

// Applies to every component, not just behaviours: an active one is told it is inactive, then a
// behaviour leaves the update lists and loses its routines and delayed calls.
void Engine::tearDown(Component& component) {
    if (component.activated_) {
        component.activated_ = false;
        guardedCall(&component, "deactivation", [&component] { component.onActivation(false); });
    }
    if (component.isBehaviour()) behaviourGone(static_cast<Behaviour&>(component));
}

void Engine::disableTree(GameObject& object) {
    // By index with the size read each time, since a callback may add components or children.
    // Parents come before their children here.
    for (size_t i = 0; i < object.components().size(); ++i) disable(*object.components()[i]);
    for (size_t i = 0; i < object.children().size(); ++i) disableTree(*object.children()[i]);
}

void Engine::runOnDestroy(GameObject& object) {
    for (size_t i = 0; i < object.components().size(); ++i) runOnDestroy(*object.components()[i]);
    for (size_t i = 0; i < object.children().size(); ++i) runOnDestroy(*object.children()[i]);
}

void Engine::tearDownTree(GameObject& object) {
    for (size_t i = 0; i < object.children().size(); ++i) tearDownTree(*object.children()[i]);
    // Reverse order: joints and colliders leave before the body they sit on.
    for (size_t i = object.components().size(); i-- > 0;) tearDown(*object.components()[i]);
}

void Engine::flushDestruction() {
    // Handlers run by the flush may mark more, so it repeats until both lists are empty. Each list
    // is swapped out first, so new marks do not disturb the loop over it.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        std::vector<Ref<GameObject>> objects;
        objects.swap(doomedObjects_);
        for (auto& entry : objects) {
            GameObject* object = entry.get();
            if (!object) continue;  // went with a destroyed parent
            destroyNow(*object);
        }
        std::vector<Ref<Component>> components;
        components.swap(doomedComponents_);
        for (auto& entry : components) {
            Component* component = entry.get();
            // Went with its object in the loop above, or in an earlier destruction.
            if (!component) continue;
            destroyNow(*component);
        }
    }
}

void Engine::destroyNow(GameObject& object) {
    object.tornDown_ = true;
    // Each pass covers the whole tree before the next begins, and the object stays attached to its
    // parent or scene through all three.
    disableTree(object);
    runOnDestroy(object);
    tearDownTree(object);
    // Takes ownership out of the parent's list, or out of the scene for a root, so the object has
    // left the list before its destructor runs.
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto found = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
        if (found != siblings.end()) {
            owned = std::move(*found);
            siblings.erase(found);
        }
    } else if (object.scene_) {
        owned = object.scene_->release(object);
    }
    owned.reset();
}

void Engine::destroyNow(Component& component) {
    disable(component);
    runOnDestroy(component);
    tearDown(component);
    auto& list = component.gameObject().components_;
    // Looked up only now, by address: the callbacks above may have changed the list. Erasing the
    // entry destroys the component.
    auto found = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (found != list.end()) list.erase(found);
}

void Engine::guarded(const Component* where, const char* callback, const std::function<void()>& body) {
    guardedCall(where, callback, body);
}

void Engine::reportFailure(const Component* where, const char* callback, const std::exception& error) {
    std::string text = error.what();
    if (where) {
        std::string emptyFields;
        if (dynamic_cast<const EmptyReference*>(&error)) {
            // For an empty reference the message also names the component's fields that are empty
            // now, as in "Door.Update on 'Hall': ... (empty fields: hinge, key)". Fields without
            // the test function are passed over.
            for (const FieldInfo& field : where->type().fields) {
                if (field.isEmptyReference && field.isEmptyReference(*where))
                    emptyFields += (emptyFields.empty() ? "" : ", ") + field.name;
            }
        }
        text = where->typeName() + "." + callback + " on '" + where->gameObject().path() + "': " + text;
        if (!emptyFields.empty()) text += " (empty fields: " + emptyFields + ")";
        text = inSourceFile(where->gameObject(), text);
    } else {
        // Without a component only the callback's name leads the text, as in "back key: ...".
        text = std::string(callback) + ": " + text;
    }
    log_.write(Log::Level::Error, text);
}
