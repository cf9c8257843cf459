/*
 * Owns a scene's root objects, taking a tree in through adopt() and handing it back to the caller
 * through release().
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}

Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> root) {
    std::function<void(GameObject&)> setScene = [&](GameObject& object) {
        object.scene_ = this;
        for (auto& child : object.children_) setScene(*child);
    };
    root->parent_ = nullptr;
    // Each object stores its own scene pointer, so the whole subtree has to be updated.
    setScene(*root);
    roots_.push_back(std::move(root));
    return *roots_.back();
}

// Gives null for an object that is not a root here. Released objects keep their scene_ until
// adopted again.
std::unique_ptr<GameObject> Scene::release(GameObject& root) {
    auto found = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (found == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*found);
    roots_.erase(found);
    return owned;
}
