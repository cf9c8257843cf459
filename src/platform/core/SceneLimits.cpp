#include "platform/core/SceneLimits.h"

#include <string>

#include "platform/core/AssetDescriptions.h"

namespace {
using namespace SceneLimits;

size_t componentsOf(const ObjectDescription& object) {
    size_t count = object.components.size();
    if (object.prefab) count += object.prefab->root.components.size();
    return count;
}

// Stops counting once past the limit: templates placed inside templates
// multiply, and the count only has to say that it is too many.
class Counter {
public:
    explicit Counter(const FileDescription& file) : file_(file) {}

    void visit(const ObjectDescription& object) {
        count();
        size_t components = componentsOf(object);
        if (components > maxComponentsPerObject)
            throw DataError({file_.path, object.label}, std::to_string(components) + " components; at most " +
                                                            std::to_string(maxComponentsPerObject) +
                                                            " are allowed on one object");
        // A template's root is this object itself; its children come below it.
        if (object.prefab) {
            for (const auto& child : object.prefab->root.children) countTemplated(child);
        }
        for (const auto& child : object.children) visit(child);
    }

private:
    void count() {
        if (++objects_ > maxObjectsPerScene)
            throw DataError({file_.path}, "more than " + std::to_string(maxObjectsPerScene) +
                                              " objects (children and templates' objects included); at most " +
                                              std::to_string(maxObjectsPerScene) + " are allowed in one file");
    }
    // A template's objects were checked with the template: here they only count.
    void countTemplated(const ObjectDescription& object) {
        count();
        if (object.prefab) {
            for (const auto& child : object.prefab->root.children) countTemplated(child);
        }
        for (const auto& child : object.children) countTemplated(child);
    }

    const FileDescription& file_;
    size_t objects_ = 0;
};
}  // namespace

void checkSceneSize(const SceneAsset& scene) {
    Counter counter(scene.file);
    for (const auto& object : scene.objects) counter.visit(object);
}

void checkSceneSize(const TemplateAsset& prefab) { Counter(prefab.file).visit(prefab.root); }
