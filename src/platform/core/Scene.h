// A loaded scene: its name, build index, file and root objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex, std::string path);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const { return path_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Ownership moves with the unique_ptr: adopt takes the root from the caller and release hands
    // it back. This lets a root pass from one scene to another without being destroyed, as
    // SceneManager::keepAcrossScenes does.
    GameObject& adopt(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> release(GameObject& root);

private:
    std::string name_;
    int buildIndex_;
    std::string path_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};
