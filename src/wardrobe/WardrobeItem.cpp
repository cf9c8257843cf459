/*
 * Shows one outfit on the shelf and turns a tap into the stored choice. Update picks the box under
 * the pointer and calls Choose, which stores through the shared Wardrobe and then has every item
 * recheck its highlight.
 */
#include "wardrobe/WardrobeItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SpriteRenderer.h"

Wardrobe& WardrobeItem::outfits() const {
    if (!wardrobe) throw ConfigurationError("WardrobeItem: the field 'wardrobe' is empty");
    return *wardrobe;
}

void WardrobeItem::Start() {
    showWhetherWorn();
    const Outfit& shown = outfits().outfits.at(outfit);
    if (!mannequin || !shown.sprite) return;
    GameObject& figure = mannequin->gameObject();
    // Just above the figure's own drawing, as on the character.
    auto* body = figure.GetComponent<SpriteRenderer>();
    // Read before the new renderer is added: a body at order 10 puts the outfit at 11. Without a
    // body the outfit's own order is used.
    int order = body ? body->sortingOrder + 1 : shown.sortingOrder;
    auto& drawing = figure.AddComponent<SpriteRenderer>();
    drawing.sprite = shown.sprite;
    drawing.sortingOrder = order;
}

void WardrobeItem::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    BoxCollider* box = GetComponent<BoxCollider>();
    Camera* camera = Camera::main();
    if (box && camera && PickBoxCollider(camera->ScreenPointToRay(Input::mousePosition().xy())) == box) Choose();
}

void WardrobeItem::Choose() {
    BoxCollider* box = GetComponent<BoxCollider>();
    // Choose is also a registered operation, so the box is checked here and not just in the tap
    // path.
    if (!box || !box->isActiveAndEnabled()) return;
    if (!outfits().choose(outfit)) return;
    Debug::Log("Outfit chosen: " + gameObject().name());
    // The item worn before must drop its highlight too.
    for (WardrobeItem* item : FindObjectsOfType<WardrobeItem>()) item->showWhetherWorn();
}

void WardrobeItem::showWhetherWorn() {
    if (highlight) highlight->SetActive(outfits().chosen() == outfit);
}
