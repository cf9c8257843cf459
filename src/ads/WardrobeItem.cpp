/*
 * Each frame matches the highlight to the wardrobe's current choice, then turns a press on this
 * item's own box into a new choice, so a change made by another item shows here without any
 * message between them.
 */
#include "ads/WardrobeItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"

Wardrobe& WardrobeItem::outfits() const {
    if (!wardrobe) throw ConfigurationError("WardrobeItem: the field 'wardrobe' is empty");
    return *wardrobe;
}

void WardrobeItem::Update() {
    if (highlight) {
        bool worn = outfits().chosen() == outfit;
        if (highlight->activeSelf() != worn) highlight->SetActive(worn);
    }
    if (!Input::GetMouseButtonDown(0)) return;
    BoxCollider* box = GetComponent<BoxCollider>();
    if (box && PickBoxCollider(Input::mousePosition().xy()) == box) Choose();
}

void WardrobeItem::Choose() {
    BoxCollider* box = GetComponent<BoxCollider>();
    // Repeats the box check because this is public and can be reached without the pick in Update.
    if (!box || !box->isActiveAndEnabled()) return;
    if (outfits().choose(outfit)) Debug::Log("Outfit chosen: " + gameObject().name());
}
