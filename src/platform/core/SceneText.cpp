/*
 * Turns parse events into nested raw lists while the text is read, and holds the helpers that
 * tidy, search and rebuild a field list. readSceneText drives a handler that tracks its position
 * with a stack of open containers, whose frames point straight at the part of the result being
 * filled. A value belonging to a single key is built aside and stored when its outermost bracket
 * closes. An entry of the wrong shape is recorded in an "Other" member and not thrown here, so the
 * caller can judge it later.
 */
#include "platform/core/SceneText.h"

#include <algorithm>

#include "platform/core/DataFile.h"

void sortFields(FieldList& fields) {
    if (fields.size() < 2) return;
    // Stability matters: equal names stay in text order, so the last of a run is the last one
    // given.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Skips an entry whose successor has the same name. From a=1, b=2, a=3 the sort gives a=1,
        // a=3, b=2; a=1 is skipped, a=3 moves to slot 0, b=2 to slot 1, and the erase cuts from
        // slot 2.
        if (i + 1 < fields.size() && fields[i + 1].first == fields[i].first) continue;
        // The test avoids moving an entry onto itself, which could empty its value.
        if (kept != i) fields[kept] = std::move(fields[i]);
        ++kept;
    }
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(kept), fields.end());
}

// Returns the first match, so on a list with repeated names the last one wins only after
// sortFields has run. The pointer refers into the list and dies when the list changes.
const Json* findField(const FieldList& fields, std::string_view key) {
    for (const auto& field : fields) {
        if (field.first == key) return &field.second;
    }
    return nullptr;
}

Json recordOf(const FieldList& fields) {
    Json record = Json::object();
    // Assignment by key lets a later duplicate replace an earlier one, so an unsorted list gives
    // the same record as a sorted one.
    for (const auto& [key, value] : fields) record[key] = value;
    return record;
}

namespace {
// Streams a scene or template text into a RawFile: objects, components and
// fields go straight to their places; only a field's own value (a number, a
// list of numbers, a nested record) is kept as a JSON value.
class SceneTextHandler : public DataHandler {
public:
    explicit SceneTextHandler(bool isTemplate) : template_(isTemplate) {}
    RawFile file;

    bool key(string_t& name) override {
        // Inside a nested value, keys belong to that value; key_ must keep the name of the
        // enclosing field.
        if (valueDepth_) value_.key(name);
        else key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

private:
    enum class Kind { File, ObjectList, Object, ComponentList, Component };
    // The type behind `at` follows from kind. The pointer stays valid because a list grows only
    // when its own frame is on top, so no element moves while a frame inside it is open.
    struct Frame {
        Kind kind;
        void* at;
    };

    bool leaf(Json&& value) override {
        if (valueDepth_) {
            value_.leaf(std::move(value));
        } else if (Json* slot = place()) {
            *slot = std::move(value);
        }
        return true;
    }

    // Opens a record or a list. It either goes deeper into a value already being built, pushes a
    // frame for a known container, or starts a new value at the slot that place() picks.
    bool open(bool record) {
        if (valueDepth_) {
            value_.open(record);
            ++valueDepth_;
            return true;
        }
        if (frames_.empty()) {
            file.isRecord = record;
            if (record) frames_.push_back({Kind::File, &file});
            else beginValue(nullptr, record);
            return true;
        }
        Frame& top = frames_.back();
        if (record) {
            switch (top.kind) {
                case Kind::File:
                    if (template_ && key_ == "object") {
                        file.hasObject = true;
                        file.object = RawObject();
                        frames_.push_back({Kind::Object, &file.object});
                        return true;
                    }
                    break;
                case Kind::ObjectList: {
                    auto& list = *static_cast<std::vector<RawObject>*>(top.at);
                    frames_.push_back({Kind::Object, &list.emplace_back()});
                    return true;
                }
                case Kind::ComponentList: {
                    auto& list = *static_cast<std::vector<RawComponent>*>(top.at);
                    frames_.push_back({Kind::Component, &list.emplace_back()});
                    return true;
                }
                default: break;
            }
        } else if (top.kind == Kind::File && !template_ && key_ == "objects") {
            file.hasObjects = true;
            // A repeated key starts afresh, whatever shape the earlier one had, so the last one
            // given wins.
            file.objectsOther.reset();
            file.objects.clear();
            frames_.push_back({Kind::ObjectList, &file.objects});
            return true;
        } else if (top.kind == Kind::Object && (key_ == "components" || key_ == "children")) {
            auto& object = *static_cast<RawObject*>(top.at);
            if (key_ == "components") {
                object.hasComponents = true;
                object.componentsOther.reset();
                object.components.clear();
                frames_.push_back({Kind::ComponentList, &object.components});
            } else {
                object.hasChildren = true;
                object.childrenOther.reset();
                object.children.clear();
                frames_.push_back({Kind::ObjectList, &object.children});
            }
            return true;
        }
        beginValue(place(), record);
        return true;
    }

    // Ends the innermost open item. For the value [1, [2, 3]] the depth runs 1, 2, 1, 0, and only
    // the step to 0 stores it; with no value open, the bracket belongs to the top frame.
    bool close() {
        if (!valueDepth_) {
            frames_.pop_back();
            return true;
        }
        value_.close();
        if (--valueDepth_ == 0 && valueSlot_) *valueSlot_ = value_.take();
        return true;
    }

    void beginValue(Json* slot, bool record) {
        valueSlot_ = slot;
        value_.begin();
        value_.open(record);
        valueDepth_ = 1;
    }

    // Where a value under the current key goes that is not one of the
    // file's own lists or records; null for keys the file does not read.
    Json* place() {
        if (frames_.empty()) return nullptr;  // a root that is not a record
        Frame& top = frames_.back();
        switch (top.kind) {
            case Kind::File:
                if (key_ == "scene") return &file.scene.emplace();
                if (!template_ && key_ == "objects") {
                    file.hasObjects = true;
                    file.objects.clear();
                    return &file.objectsOther.emplace();
                }
                if (template_ && key_ == "object") {
                    file.hasObject = true;
                    file.object = RawObject();
                    return &file.object.other.emplace();
                }
                return nullptr;
            // List items carry no key and key_ is stale here, so the frame's kind alone decides;
            // the stray item still takes its position in the list.
            case Kind::ObjectList: return &static_cast<std::vector<RawObject>*>(top.at)->emplace_back().other.emplace();
            case Kind::ComponentList:
                return &static_cast<std::vector<RawComponent>*>(top.at)->emplace_back().other.emplace();
            // Repeated names are appended as separate entries; sortFields is what reduces them.
            case Kind::Component: return &static_cast<RawComponent*>(top.at)->fields.emplace_back(key_, nullptr).second;
            case Kind::Object: {
                auto& object = *static_cast<RawObject*>(top.at);
                if (key_ == "components") {
                    object.hasComponents = true;
                    object.components.clear();
                    return &object.componentsOther.emplace();
                }
                if (key_ == "children") {
                    object.hasChildren = true;
                    object.children.clear();
                    return &object.childrenOther.emplace();
                }
                if (key_ == "overrides") return &object.overrides.emplace();
                return &object.plain.emplace_back(key_, nullptr).second;
            }
        }
        return nullptr;
    }

    bool template_;
    std::vector<Frame> frames_;
    std::string key_;
    ValueBuilder value_;
    Json* valueSlot_ = nullptr;
    int valueDepth_ = 0;
};
}  // namespace

RawFile readSceneText(const std::string& path, bool isTemplate) {
    SceneTextHandler handler(isTemplate);
    parseDataEvents(readDataText(path), path, handler);
    // A member is not moved implicitly on return, so without std::move the whole tree would be
    // copied.
    return std::move(handler.file);
}
