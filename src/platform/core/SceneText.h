// The text of a scene or template file, read as a stream into its objects,
// components and fields; Assets.cpp checks and builds what it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetDescriptions.h"

// What the text of a scene or template file holds, gathered as it streams
// by and checked afterwards in the order of its structure: a fault's
// message names objects by names that may come later in the text.
struct RawComponent {
    std::optional<Json> other;  // the item, when it is not a record
    FieldList fields;           // in the order of the text
};

struct RawObject {
    std::optional<Json> other;  // the value, when it is not a record
    FieldList plain;            // every key but the three below
    bool hasComponents = false, hasChildren = false;
    std::optional<Json> componentsOther, childrenOther;  // when not lists
    std::vector<RawComponent> components;
    std::vector<RawObject> children;
    std::optional<Json> overrides;
};

struct RawFile {
    bool isRecord = false;
    std::optional<Json> scene;
    bool hasObjects = false;
    std::optional<Json> objectsOther;
    std::vector<RawObject> objects;
    bool hasObject = false;  // a template's root
    RawObject object;
};

// A record's fields in name order, each name once: the last one given wins,
// as it would in a JSON tree.
void sortFields(FieldList& fields);
// The value of `key` in a field list, or null.
const Json* findField(const FieldList& fields, std::string_view key);
Json recordOf(const FieldList& fields);

// Reads a scene or template file as it streams by, without a JSON tree of
// the whole text; a fault in the text is thrown as the data reader reports it.
RawFile readSceneText(const std::string& path, bool isTemplate);
