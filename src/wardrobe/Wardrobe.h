// The character's outfits, as a data asset shared by the wardrobe screen
// and the character. Some outfits are free; the others are locked items
// whose stored unlock key is the outfit's name (the wardrobe item's object
// is named after its outfit). The chosen outfit is stored by its place in
// the list under "Outfit".
// Data file: {"type": "Wardrobe", "outfits": [{"name": "Cap", "free": true, "sprite": {...}}]}
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"

class Sprite;

struct Outfit {
    std::string name;
    bool free = false;
    // Drawn over the character's body, in the body's own units; none for
    // the plain look.
    std::shared_ptr<Sprite> sprite;
    int sortingOrder = 12;
};

class Wardrobe : public ScriptableObject {
public:
    static constexpr const char* choiceKey = "Outfit";

    std::vector<Outfit> outfits;

    bool isUnlocked(int index) const;
    // The stored choice while it is still a usable outfit, else the first.
    int chosen() const;
    // Stores the choice; false (and nothing stored) for a locked outfit.
    bool choose(int index) const;
};

template <>
struct FieldCodec<Outfit> {
    static const char* kind() { return "outfit"; }
    static Outfit read(const Json& v, FieldContext& context);
};
