// A headless engine in one line for tests:
//   TestContext context;                 // empty scene, every type registered
//   context.run(60);                     // 60 frames of 1/60 s
#pragma once

#include <memory>
#include <string>

#include "app/lib/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class TestContext {
public:
    explicit TestContext(EngineOptions options = headlessOptions()) {
        registerAllComponents();
        engine = std::make_unique<Engine>(options);
        engine->log().setEcho(false);
        engine->log().setCapture(true);
        engine->scenes().loadFileNow(std::string(TARNEL_FIXTURES) + "/empty_scene.json");
    }

    static EngineOptions headlessOptions() {
        EngineOptions options;
        options.headless = true;
        return options;
    }

    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->tick(Engine::headlessFrameTime);
    }
    void runSeconds(float seconds) { run(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static std::string fixture(const std::string& name) { return std::string(TARNEL_FIXTURES) + "/" + name; }

    std::unique_ptr<Engine> engine;
};
