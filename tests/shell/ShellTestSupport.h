// Helpers shared by the shell's tests: objects by name (inactive ones too),
// a fresh launch's class-wide values, and a link recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/RectTransform.h"
#include "platform/services/Application.h"
#include "shell/AdsValues.h"
#include "shell/SOUNDBTN.h"

namespace ShellTest {

inline GameObject* object(const std::string& name) {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& candidate) {
        if (candidate.name() == name && !candidate.isMarkedForDestruction()) found = &candidate;
        return found != nullptr;
    });
    return found;
}

inline bool shown(const std::string& name) {
    GameObject* found = object(name);
    return found && found->activeInHierarchy();
}

// The class-wide values as a new launch of the program finds them.
inline void freshLaunch() {
    SOUNDBTN::val = 2;
    AdsValues::_instance = nullptr;
    AdsValues::more_games.clear();
    AdsValues::rates_us.clear();
    AdsValues::privacy_policy.clear();
}

// A test context that starts as a new launch.
class ShellContext : public TestContext {
public:
    explicit ShellContext(EngineOptions options = headlessOptions()) : TestContext(std::move(options)) {
        freshLaunch();
    }
    ~ShellContext() { freshLaunch(); }
};

// Links handed to the system, as the handler saw them.
struct LinkRecorder {
    explicit LinkRecorder(Engine& engine, bool accept = true) {
        DeviceServices::of(engine).setLinkHandler([this, accept](const std::string& url) {
            links.push_back(url);
            return accept;
        });
    }
    std::vector<std::string> links;
};

// A finger down and up again at a screen point (logical pixels, origin
// bottom-left), then one frame more: widgets take the release while
// drawing, so a scene load the click asked for lands on the next frame.
inline void tapAt(Engine& engine, Vector2 at) {
    ::tap(engine, at);
    engine.tick(Engine::headlessFrameTime);
}

// A tap on the middle of a widget, found by name.
inline void tap(Engine& engine, const std::string& name) {
    GameObject* found = object(name);
    ASSERT_NE(found, nullptr) << name;
    ASSERT_TRUE(found->activeInHierarchy()) << name << " is hidden";
    tapAt(engine, found->GetComponent<RectTransform>()->screenRect().center());
}

// The shipped menu over a holder with known links.
inline void openMenu(TestContext& context) {
    context.engine->scenes().loadFileNow(TestContext::fixture("shell/holder.json"));
    context.engine->scenes().loadFileNow(context.engine->assetPath("scenes/main_menu.json"), 1);
    context.run(1);
}

}  // namespace ShellTest
