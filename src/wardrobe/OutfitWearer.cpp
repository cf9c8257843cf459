/*
 * On start, looks up the stored outfit and draws its sprite through a SpriteRenderer added to the
 * body's object.
 */
#include "wardrobe/OutfitWearer.h"

#include "platform/core/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

void OutfitWearer::Start() {
    if (!wardrobe) throw ConfigurationError("OutfitWearer: the field 'wardrobe' is empty");
    worn_ = wardrobe->chosen();
    const Outfit& outfit = wardrobe->outfits.at(worn_);
    // The plain look has no sprite, so nothing is added.
    if (!outfit.sprite) return;
    auto& drawing = mesh->gameObject().AddComponent<SpriteRenderer>();
    drawing.sprite = outfit.sprite;
    drawing.sortingOrder = outfit.sortingOrder;
}
