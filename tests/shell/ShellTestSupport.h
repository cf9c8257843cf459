// Helpers shared by the shell's tests: objects by name (inactive ones too),
// a fresh launch's class-wide values, and a link recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/core/GameObject.h"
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
    ShellContext() { freshLaunch(); }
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

}  // namespace ShellTest
