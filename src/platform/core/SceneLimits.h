// Limits on the size of a scene or template file, checked on its
// description once it is read and before its fields are checked or anything
// is built: far beyond any stage, they keep a broken or hostile file from
// taking minutes to load and seconds a frame. docs/limits.md lists them.
#pragma once

#include <cstddef>

struct SceneAsset;
struct TemplateAsset;

namespace SceneLimits {
// The components one object gets (its template root's included).
constexpr size_t maxComponentsPerObject = 256;
// The objects one file builds, children and every template instance's own included.
constexpr size_t maxObjectsPerScene = 50000;
}  // namespace SceneLimits

// Throw DataError naming the file, and for too many components the object.
void checkSceneSize(const SceneAsset& scene);
void checkSceneSize(const TemplateAsset& prefab);
