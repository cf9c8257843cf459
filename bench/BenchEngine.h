// What every benchmark starts from: the game's components registered, a
// quiet headless engine, and an empty scene to build into.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lib/Registration.h"
#include "platform/core/Engine.h"

namespace Bench {

inline std::unique_ptr<Engine> headlessEngine() {
    registerAllComponents();
    EngineOptions options;
    options.headless = true;
    auto engine = std::make_unique<Engine>(options);
    engine->log().setEcho(false);
    return engine;
}

// The file carries the process id, so benchmarks run side by side do not
// write one file at once.
inline void loadEmptyScene(Engine& engine) {
    auto file =
        std::filesystem::temp_directory_path() / ("tarnel_bench_empty_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"scene": "Bench", "objects": []})";
    engine.scenes().loadFileNow(file.string());
}

}  // namespace Bench
