// A headless engine in one line for tests:
//   TestContext context;                 // empty scene, every type registered
//   context.run(60);                     // 60 frames of 1/60 s
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// Registers the component types of the libraries this test program links:
// each folder of tests/ defines it in its TestRegistration.cpp.
void registerTestComponents();

class TestContext {
public:
    // Without a data directory the context makes a temporary one and removes
    // it afterwards, so stored settings never leak between tests.
    explicit TestContext(EngineOptions options = headlessOptions()) {
        if (options.dataDir.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-test-XXXXXX").string();
            if (::mkdtemp(pattern.data())) ownedDataDir_ = options.dataDir = pattern;
        }
        registerTestComponents();
        engine = std::make_unique<Engine>(options);
        engine->log().setEcho(false);
        engine->log().setCapture(true);
        engine->scenes().loadFileNow(std::string(TARNEL_FIXTURES) + "/empty_scene.json");
    }

    ~TestContext() {
        engine.reset();
        std::error_code ignored;
        if (!ownedDataDir_.empty()) std::filesystem::remove_all(ownedDataDir_, ignored);
    }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    static EngineOptions headlessOptions() {
        EngineOptions options;
        options.headless = true;
        // A test paints only the frames whose pixels it reads.
        options.paintHeadless = false;
        return options;
    }
    // For tests that read the pictures of most frames they run.
    static EngineOptions paintingOptions() {
        EngineOptions options = headlessOptions();
        options.paintHeadless = true;
        return options;
    }

    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->tick(Engine::headlessFrameTime);
    }
    void runSeconds(float seconds) { run(static_cast<int>(seconds * 60.0f + 0.5f)); }

    void pointerStep(const std::function<void(PointerState&)>& step);
    void tap(Vector2 at);

    // The error lines logged so far.
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const auto& line : engine->log().captured())
            if (line.level == Log::Level::Error) lines.push_back(line.text);
        return lines;
    }

    static std::string fixture(const std::string& name) { return std::string(TARNEL_FIXTURES) + "/" + name; }

    std::unique_ptr<Engine> engine;

private:
    std::string ownedDataDir_;
};

// One pointer step, done in the next frame's input phase, where the
// window's events land.
inline void pointerStep(Engine& engine, const std::function<void(PointerState&)>& step) {
    static const char owner = 0;
    Event<>& input = engine.phase(FramePhase::Input);
    input.add(&owner, [&engine, &step] { step(engine.pointer()); });
    engine.tick(Engine::headlessFrameTime);
    input.removeAll(&owner);
}

// A tap as the window reports a mouse click: the press in one frame, the
// release in the next. The input router turns it into the first finger's
// touch for whoever takes it (an ad, a widget, or the world).
inline void tap(Engine& engine, Vector2 at) {
    pointerStep(engine, [at](PointerState& pointer) { pointer.press(at); });
    pointerStep(engine, [at](PointerState& pointer) { pointer.release(at); });
}

inline void TestContext::pointerStep(const std::function<void(PointerState&)>& step) { ::pointerStep(*engine, step); }
inline void TestContext::tap(Vector2 at) { ::tap(*engine, at); }
