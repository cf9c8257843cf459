/*
 * Names the wardrobe's data asset and its three components for the registry, together with the
 * fields and operations each one offers.
 */
#include "wardrobe/RegisterWardrobe.h"

#include "platform/core/Registry.h"
#include "wardrobe/OutfitWearer.h"
#include "wardrobe/Wardrobe.h"
#include "wardrobe/WardrobeItem.h"
#include "wardrobe/WardrobeMenu.h"

void registerWardrobeComponents(ComponentRegistry& registry) {
    // Each element of outfits is read by FieldCodec<Outfit>, which checks the record.
    registry.add<Wardrobe>("Wardrobe").field("outfits", &Wardrobe::outfits);
    registry.add<WardrobeItem>("WardrobeItem")
        .field("wardrobe", &WardrobeItem::wardrobe)
        .field("outfit", &WardrobeItem::outfit)
        .field("highlight", &WardrobeItem::highlight)
        .field("mannequin", &WardrobeItem::mannequin)
        .operation("Choose", &WardrobeItem::Choose);
    registry.add<WardrobeMenu>("WardrobeMenu")
        .field("wardrobeScene", &WardrobeMenu::wardrobeScene)
        .operation("OpenWardrobe", &WardrobeMenu::OpenWardrobe)
        .operation("BackToMenu", &WardrobeMenu::BackToMenu);
    // The worn index has no entry: Start works it out from the stored choice.
    registry.add<OutfitWearer>("OutfitWearer")
        .field("wardrobe", &OutfitWearer::wardrobe)
        .field("mesh", &OutfitWearer::mesh);
}
