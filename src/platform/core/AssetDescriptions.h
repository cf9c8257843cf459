// The checked description of a scene or template file, between reading and
// building (see Assets.h). Holds JSON values, so only the readers and the
// scene manager include it. The file is never held as one JSON tree: its
// objects and components are read straight into these, and only each
// field keeps its value.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/DataFile.h"

// A record's fields by name, in name order, each name once (the last given).
using FieldList = std::vector<std::pair<std::string, Json>>;

struct ComponentDescription {
    const TypeInfo* type = nullptr;
    FieldList fields;
};

struct ObjectDescription {
    std::string label;  // path of names (or "#id") in its file, for messages
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Vector3> rotation;
    std::optional<Vector3> scale;
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
    std::shared_ptr<const struct TemplateAsset> prefab;  // set for template instances
    Json overrides;                                      // type name -> fields; null for none
};

struct FileDescription {
    std::string path;    // as given to the cache, for messages
    std::string folder;  // for "./" paths
    std::unordered_map<std::string, const ObjectDescription*> ids;
    // Shared files its check loaded (sprites), kept for the build.
    std::vector<std::shared_ptr<void>> held;
};

struct TemplateAsset {
    FileDescription file;
    ObjectDescription root;
};

struct SceneAsset {
    FileDescription file;
    std::string name;
    std::vector<ObjectDescription> objects;
};
