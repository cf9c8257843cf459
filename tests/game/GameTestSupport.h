// Helpers shared by the game's tests: a small build list of fixture scenes
// (splash, menu, loader, three stages), and quick looks at the log and the
// sounds played.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestContext.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

enum class Body { None, Kinematic, Dynamic };

// A small lab: a scene with a camera and the sound (game/lab.json, or one
// that adds to it), and helpers to place anchors and the character in code.
class GameLab {
public:
    explicit GameLab(const std::string& scene = "game/lab.json", EngineOptions options = TestContext::headlessOptions())
        : context(std::move(options)) {
        context.engine->scenes().loadFileNow(TestContext::fixture(scene));
    }

    GameObject& anchor(const std::string& name, Vector3 position, const std::string& tag = "Untagged",
                       Body body = Body::Dynamic) {
        GameObject& object = GameObject::Create(name);
        object.setTag(tag);
        object.transform().setPosition(position);
        if (body != Body::None) {
            Rigidbody2D& rb = object.AddComponent<Rigidbody2D>();
            if (body == Body::Kinematic) rb.setBodyType(RigidbodyType2D::Kinematic);
            object.AddComponent<BoxCollider2D>().setSize({0.4f, 0.4f});
        }
        return object;
    }

    GameObject& player(Vector3 position) {
        GameObject& object = anchor("Player", position, "Player", Body::Dynamic);
        object.AddComponent<Tarnel::PlayerController>();
        return object;
    }

    TestContext context;
};

namespace GameTest {

inline constexpr int loaderIndex = 2;
inline constexpr int firstStageIndex = 3;

// Replaces the build list by fixture scenes: 0 splash, 1 "Main Menu",
// 2 "Loader" (its progress asset counts 3 stages), then the given stages
// (by default stages A..C, which hold nothing but a marker). The ads' tests
// use the loader with the ad objects, "flow/loader_ads.json".
inline const std::vector<std::string> flowStages = {"flow/stage_a.json", "flow/stage_b.json", "flow/stage_c.json"};
inline void useFlowScenes(TestContext& context, std::vector<std::string> stages = flowStages,
                          const std::string& loader = "flow/loader.json") {
    std::vector<std::string> files = {"flow/splash.json", "flow/menu.json", loader};
    files.insert(files.end(), stages.begin(), stages.end());
    std::string list = context.engine->options().dataDir + "/flow_build.json";
    std::ofstream out(list);
    out << "{\"scenes\": [";
    for (size_t i = 0; i < files.size(); ++i)
        out << (i ? ", " : "") << '"' << TestContext::fixture("game/" + files[i]) << '"';
    out << "]}";
    out.close();
    context.engine->scenes().loadBuildList(list);
}

inline void openLoader(TestContext& context) {
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[loaderIndex], loaderIndex);
}

// The loader as a launch reaches it: the splash makes the app-wide objects
// it keeps (the configuration holder, the ad coordinator) first.
inline void launchToLoader(TestContext& context) {
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[0], 0);
    openLoader(context);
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
