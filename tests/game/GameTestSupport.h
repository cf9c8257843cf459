// Helpers shared by the game's tests: a small build list of fixture scenes
// (splash, menu, loader, three stages), and quick looks at the log and the
// sounds played.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestContext.h"
#include "game/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace GameTest {

inline constexpr int loaderIndex = 2;
inline constexpr int firstStageIndex = 3;

// Replaces the build list by the flow fixtures: 0 splash, 1 "Main Menu",
// 2 "Loader", 3..5 stages A..C (the progress asset counts 3 stages).
inline void useFlowScenes(TestContext& context) {
    std::string folder = TestContext::fixture("game/flow/");
    std::string list = context.engine->options().dataDir + "/flow_build.json";
    std::ofstream out(list);
    out << "{\"scenes\": [";
    const char* files[] = {"splash.json", "menu.json", "loader.json", "stage_a.json", "stage_b.json", "stage_c.json"};
    for (size_t i = 0; i < std::size(files); ++i) out << (i ? ", " : "") << '"' << folder << files[i] << '"';
    out << "]}";
    out.close();
    context.engine->scenes().loadBuildList(list);
}

inline void openLoader(TestContext& context) {
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[loaderIndex], loaderIndex);
}

inline int activeIndex(TestContext& context) { return context.engine->scenes().activeScene()->buildIndex(); }

inline size_t activations(TestContext& context, int buildIndex) {
    return context.engine->log().count("Scene activated: " + std::to_string(buildIndex) + " ");
}

inline size_t plays(TestContext& context, const std::string& clip) {
    return context.engine->module<AudioSystem>().playCount(clip);
}

// Runs frames until the predicate holds; false if it never does.
template <class Predicate>
bool runUntil(TestContext& context, Predicate predicate, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        context.run(1);
    }
    return predicate();
}

inline int managerCount() {
    int count = 0;
    forEachLoadedObject([&](GameObject& object) {
        if (!object.isMarkedForDestruction() && object.GetComponent<Tarnel::GameManager>()) ++count;
        return false;
    });
    return count;
}

}  // namespace GameTest
