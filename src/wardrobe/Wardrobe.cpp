/*
 * Decides which outfits may be worn, keeps the choice in PlayerPrefs, and reads outfits from JSON;
 * chosen and choose both rely on isUnlocked.
 */
#include "wardrobe/Wardrobe.h"

#include "platform/core/DataFile.h"
#include "platform/presentation/Sprite.h"
#include "platform/services/PlayerPrefs.h"

bool Wardrobe::isUnlocked(int index) const {
    // Covers stored numbers too: a choice of 7 in a list of 5 counts as locked, so chosen() gives
    // 0.
    if (index < 0 || index >= static_cast<int>(outfits.size())) return false;
    const Outfit& outfit = outfits[index];
    return outfit.free || PlayerPrefs::GetInt(outfit.name) == 1;
}

int Wardrobe::chosen() const {
    int stored = PlayerPrefs::GetInt(choiceKey);
    return isUnlocked(stored) ? stored : 0;
}

bool Wardrobe::choose(int index) const {
    if (!isUnlocked(index)) return false;
    PlayerPrefs::SetInt(choiceKey, index);
    return true;
}

Outfit FieldCodec<Outfit>::read(const Json& v, FieldContext& context) {
    if (!v.is_object()) throw FieldError("expected an outfit {\"name\": ..., \"free\": ...}, got " + describeJson(v));
    Outfit outfit;
    RecordReader record(v, context);
    record.field("name", outfit.name);
    record.field("free", outfit.free);
    record.field("sprite", outfit.sprite);
    record.field("sortingOrder", outfit.sortingOrder);
    record.finish();
    // The name doubles as the unlock key, so an empty one is refused.
    if (outfit.name.empty()) throw FieldError("an outfit needs a name");
    return outfit;
}
