// One outfit on the wardrobe's shelf. Tapping it (its 3D box, picked
// through the camera) wears that outfit from now on. A locked item carries
// a lock as its child, which keeps the box off until a video is watched.
#pragma once

#include <memory>

#include "ads/Wardrobe.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class WardrobeItem : public Behaviour {
public:
    std::shared_ptr<Wardrobe> wardrobe;
    int outfit = 0;
    // Shown while this outfit is the one worn; may be left empty.
    Ref<GameObject> highlight;

    void Update() override;
    // Wears this outfit, if its box is on (the item is usable).
    void Choose();

private:
    Wardrobe& outfits() const;
};
