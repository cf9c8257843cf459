// One outfit on the wardrobe's shelf. Tapping it (its 3D box, picked
// through the camera) wears that outfit from now on. A locked item carries
// a lock as its child, which keeps the box off until a video is watched.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "wardrobe/Wardrobe.h"

class GameObject;
class Transform;

class WardrobeItem : public Behaviour {
public:
    std::shared_ptr<Wardrobe> wardrobe;
    int outfit = 0;
    // Shown while this outfit is the one worn; may be left empty.
    Ref<GameObject> highlight;
    // Where the outfit is tried on; may be left empty.
    Ref<Transform> mannequin;

    void Start() override;
    void Update() override;
    // Wears this outfit, if its box is on (the item is usable).
    void Choose();

private:
    Wardrobe& outfits() const;
    void showWhetherWorn();
};
