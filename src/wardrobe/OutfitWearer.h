// Dresses the character in the chosen outfit when it appears: the outfit's
// sprite joins the character's body drawing, so it turns with the body.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "wardrobe/Wardrobe.h"

class Transform;

class OutfitWearer : public Behaviour {
public:
    std::shared_ptr<Wardrobe> wardrobe;
    // The body's drawing, whose sprites face the way the character runs.
    Ref<Transform> mesh;

    void Start() override;
    // The outfit on now (its place in the wardrobe).
    int worn() const { return worn_; }

private:
    int worn_ = 0;
};
