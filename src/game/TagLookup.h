// The first active object with a tag, looked up again only after a scene
// has been activated since the last look: a component kept across stages
// (or one that watches the door every frame) finds the new stage's object
// without walking the scene each frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

class GameObject;

namespace Tarnel {

class TagLookup {
public:
    explicit TagLookup(std::string tag) : tag_(std::move(tag)) {}
    GameObject* get();
    void setTag(const std::string& tag);

private:
    std::string tag_;
    Ref<GameObject> found_;
    uint64_t lookedAt_ = UINT64_MAX;
};

}  // namespace Tarnel
