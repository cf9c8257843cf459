// Test components for the run-time core. A probe writes every callback it
// receives into a journal ("frame label.Callback"), so a test reads as a
// timeline of what the run time did and when.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

inline void note(const std::string& what) { journal().push_back(std::to_string(Time::frameCount()) + " " + what); }

// A contract, as the game's IKillable is one.
class IProbeTarget {
public:
    virtual ~IProbeTarget() = default;
    virtual void Hit() = 0;
};

class Probe : public Behaviour, public IProbeTarget {
public:
    std::string label = "probe";
    std::string failIn;  // callback that throws
    bool destroySelfInUpdate = false;
    float speed = 1;
    Ref<GameObject> other;
    Ref<Probe> otherProbe;
    int hits = 0;

    void Awake() override {
        record("Awake");
        // Shows that every field of the file was set before any Awake.
        if (otherProbe) note(label + " sees " + otherProbe->label);
    }
    void OnEnable() override { record("OnEnable"); }
    void Start() override { record("Start"); }
    void Update() override {
        record("Update");
        if (destroySelfInUpdate) Destroy(gameObject());
    }
    void FixedUpdate() override { record("FixedUpdate"); }
    void OnDisable() override { record("OnDisable"); }
    void OnDestroy() override { record("OnDestroy"); }
    void Hit() override {
        ++hits;
        note(label + ".Hit");
    }
    void Ping() { note(label + ".Ping"); }

private:
    void record(const std::string& callback) {
        note(label + "." + callback);
        if (failIn == callback) throw std::runtime_error("probe failure in " + callback);
    }
};

// Only Awake: never visited per frame.
class QuietProbe : public Behaviour {
public:
    std::string label = "quiet";
    void Awake() override { note(label + ".Awake"); }
    void Ping() { note(label + ".Ping"); }
};

// A plain component with a designer field and no callbacks.
class Marker : public Component {
public:
    int value = 0;
    Ref<Probe> probe;
    Ref<IProbeTarget> target;
    std::vector<Ref<GameObject>> targets;
    Prefab prefab;
};

// Asks to be kept across scenes when created, as the game's KeepAcrossScenes does.
class KeepProbe : public Behaviour {
public:
    void Awake() override { Engine::current().scenes().keepAcrossScenes(gameObject()); }
};

// Dereferences its designer reference every frame.
class NeedsTarget : public Behaviour {
public:
    Ref<GameObject> target;
    void Update() override { note("needs " + target->name()); }
};

// Stands in for the physics layer: journals its hooks.
class FakePhysics : public EngineModule {
public:
    explicit FakePhysics(Engine& /*engine*/) {}
    void physicsStep() override { note("physics step dt=" + std::to_string(Time::deltaTime())); }
    void draw() override { note("draw"); }
    void endFrame() override { note("end"); }
};

inline void registerCoreProbes() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<Probe>("Probe")
        .field("label", &Probe::label)
        .field("failIn", &Probe::failIn)
        .field("speed", &Probe::speed)
        .field("other", &Probe::other)
        .field("otherProbe", &Probe::otherProbe)
        .operation("Ping", &Probe::Ping)
        .operation("Hit", &Probe::Hit);
    registry.add<QuietProbe>("QuietProbe").field("label", &QuietProbe::label).operation("Ping", &QuietProbe::Ping);
    registry.add<KeepProbe>("KeepProbe");
    registry.add<NeedsTarget>("NeedsTarget").field("target", &NeedsTarget::target);
    registry.add<Marker>("Marker")
        .field("value", &Marker::value)
        .field("probe", &Marker::probe)
        .field("target", &Marker::target)
        .field("targets", &Marker::targets)
        .field("prefab", &Marker::prefab);
}

// A fresh headless engine, probes registered, journal cleared.
class CoreTest : public ::testing::Test {
protected:
    explicit CoreTest(EngineOptions options = TestContext::headlessOptions()) : context(std::move(options)) {
        journal().clear();
        registerCoreProbes();
    }

    // The journal without lines that contain any of `noise`.
    static std::vector<std::string> journalWithout(std::initializer_list<const char*> noise) {
        std::vector<std::string> kept;
        for (const auto& line : journal()) {
            bool quiet = true;
            for (const char* word : noise) quiet = quiet && line.find(word) == std::string::npos;
            if (quiet) kept.push_back(line);
        }
        return kept;
    }
    ~CoreTest() override { journal().clear(); }

    // Journal lines that contain `text`.
    static std::vector<std::string> linesWith(const std::string& text) {
        std::vector<std::string> found;
        for (const auto& line : journal()) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    // The journal without FixedUpdate lines, whose count depends on how the
    // frames fall against the physics steps.
    static std::vector<std::string> withoutFixedUpdates() {
        std::vector<std::string> kept;
        for (const auto& line : journal()) {
            if (line.find("FixedUpdate") == std::string::npos) kept.push_back(line);
        }
        return kept;
    }
    // Frames of exactly one physics step each.
    void runSteps(int frames) {
        for (int i = 0; i < frames; ++i) context.engine->tick(context.engine->fixedDeltaTime());
    }
    std::vector<std::string> errors() const { return context.errors(); }

    TestContext context;
};
