/*
 * Loads the project settings over built-in defaults and keeps the JSON document for other modules.
 * load() reads key by key, turning each FieldError into a DataError that carries the path and the
 * current key. Layer names must be read before the collision matrix, which refers to them.
 * SettingsDocument owns its JSON through a pointer that may be null, which reads as an empty
 * object.
 */
#include "platform/core/ProjectSettings.h"

#include "platform/core/DataFile.h"

// Slots not named here stay empty, and every pair of layers collides until a file says otherwise.
ProjectSettings::ProjectSettings() {
    tags = {"Untagged", "MainCamera", "Player"};
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    collisionMatrix.fill(0xffffffffu);
}

// Returns -1 for an unknown name. An empty name is refused, as it would match the first unnamed
// slot; of duplicates, the lowest index wins.
int ProjectSettings::layerIndex(const std::string& name) const {
    for (int i = 0; i < 32; ++i) {
        if (!name.empty() && layers[i] == name) return i;
    }
    return -1;
}

ProjectSettings ProjectSettings::load(const std::string& path) {
    Json j = readDataFile(path);
    ProjectSettings settings;
    std::string key;
    // Captures `key` by reference, so `key` must be set before each read for the error to name the
    // right one.
    auto fail = [&](const std::string& why) { return DataError({path, "", "object", "", key}, why); };
    try {
        if (!j.is_object()) throw FieldError("expected an object of settings, got " + describeJson(j));
        // Keys without a member here stay in `raw` for the modules that read
        // them, so the record is not closed with finish().
        RecordReader record(j);
        key = "tags";
        record.field(key, settings.tags);
        key = "layers";
        if (const Json* names = record.take(key)) {
            // Checked before the loop, since the array has exactly 32 slots.
            if (listSize(*names) > 32) throw FieldError("expected a list of at most 32 names");
            // A list replaces all default names: one with two entries leaves the other 30 slots
            // unnamed. A null entry leaves a gap.
            settings.layers.fill("");
            for (size_t i = 0; i < names->size(); ++i) {
                const Json& name = (*names)[i];
                settings.layers[i] = name.is_null() ? "" : readText(name);
            }
        }
        key = "collisionMatrix";
        if (const Json* ignored = record.take(key)) {
            // {"LayerA": ["LayerB", ...]}: pairs that do NOT collide.
            if (!ignored->is_object()) throw FieldError("expected an object of layer name lists");
            for (auto& [name, others] : ignored->items()) {
                int a = settings.layerIndex(name);
                if (a < 0) throw FieldError("unknown layer '" + name + "'");
                for (size_t i = 0; i < listSize(others); ++i) {
                    std::string other = readText(others[i]);
                    int b = settings.layerIndex(other);
                    if (b < 0) throw FieldError("unknown layer '" + other + "'");
                    // Clears both directions so the matrix stays symmetric: for layers 5 and 4,
                    // row 5 loses bit 4 and row 4 loses bit 5. A layer listed under itself stops
                    // colliding with itself.
                    settings.collisionMatrix[a] &= ~(1u << b);
                    settings.collisionMatrix[b] &= ~(1u << a);
                }
            }
        }
        key = "fixedDeltaTime";
        record.field(key, settings.fixedDeltaTime);
        if (settings.fixedDeltaTime <= 0) throw FieldError("must be above 0");
        key = "gravity";
        record.field(key, settings.gravity);
        key = "velocityIterations";
        record.field(key, settings.velocityIterations);
        key = "positionIterations";
        record.field(key, settings.positionIterations);
        key = "packageIdentifier";
        record.field(key, settings.packageIdentifier);
    } catch (const FieldError& error) {
        // The record reader names the key itself; keep it once.
        std::string why = error.what();
        std::string prefix = "'" + key + "': ";
        if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
        throw fail(why);
    }
    // Moved last, because the reads above still use `j`.
    settings.raw = SettingsDocument(std::move(j));
    return settings;
}

namespace {
const Json& emptyDocument() {
    static const Json empty = Json::object();
    return empty;
}
}  // namespace

// Defined here because destroying the unique_ptr needs the complete JSON type, which the header
// only forward-declares.
SettingsDocument::SettingsDocument() = default;
SettingsDocument::SettingsDocument(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
// Copies the JSON itself, so changing one document leaves the other alone; null stays null.
SettingsDocument::SettingsDocument(const SettingsDocument& other)
    : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
SettingsDocument& SettingsDocument::operator=(const SettingsDocument& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
    return *this;
}
// The source is left with a null pointer and so reads as an empty object.
SettingsDocument::SettingsDocument(SettingsDocument&& other) noexcept = default;
SettingsDocument& SettingsDocument::operator=(SettingsDocument&& other) noexcept = default;
SettingsDocument::~SettingsDocument() = default;

const Json& SettingsDocument::json() const { return value_ ? *value_ : emptyDocument(); }

bool SettingsDocument::contains(const std::string& key) const { return json().contains(key); }

// A missing key gives a shared null value; nothing is inserted.
const Json& SettingsDocument::operator[](const std::string& key) const {
    static const Json none;
    const Json* found = findKey(json(), key);
    return found ? *found : none;
}

// Inserts a null value for a missing key, so even a lookup through a non-const document can change
// it.
Json& SettingsDocument::operator[](const std::string& key) {
    if (!value_) value_ = std::make_unique<Json>(Json::object());
    return (*value_)[key];
}
