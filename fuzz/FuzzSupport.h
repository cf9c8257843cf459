// Shared by the fuzz targets: one headless engine per fuzzing process (the
// readers reach the run time through it) and a scratch folder for the
// readers that take a path.
//
// A reader may reject an input with any std::exception: that is the
// answer we want. A crash, a sanitizer report, a hang or an exception of
// another kind is a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lib/Registration.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"

namespace Fuzz {
inline std::string scratchFolder() {
    static const std::string folder = [] {
        // Memory-backed when there is one: some readers write files (with fsync).
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tarnel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

inline Engine& engine() {
    static std::unique_ptr<Engine> running = [] {
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        options.dataDir = scratchFolder() + "/data";
        std::filesystem::create_directories(options.dataDir);
        auto created = std::make_unique<Engine>(options);
        created->log().setEcho(false);
        // No fuzz input may reach the network.
        created->settings().raw["services"] = nlohmann::json::object();
        return created;
    }();
    return *running;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline std::string writeScratch(const uint8_t* data, size_t size, const std::string& name) {
    std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a reader on one input; rejections are fine.
template <class F>
void tolerate(F&& body) {
    try {
        body();
    } catch (const std::exception&) {}
}
}  // namespace Fuzz
