// Keeps its object at the first active object with `tag`, plus `offset`
// (the win burst, kept across scenes, goes off at each stage's door).
#pragma once

#include <string>

#include "game/TagLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Tarnel {

class FollowTag : public Behaviour {
public:
    std::string tag = "Door";
    Vector2 offset;

    void Update() override;

private:
    TagLookup target_{tag};
};

}  // namespace Tarnel
