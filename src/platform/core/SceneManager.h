// Loading scenes by build index or name, synchronously (effective at frame
// step 6) or asynchronously (parsed and checked in the background; progress
// stops at 0.9 while activation is held back).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

class Engine;
class GameObject;
struct SceneAsset;
struct BackgroundParse;  // the parse's future, kept out of this header

class AsyncOperation {
public:
    float progress() const;
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Empty unless the load failed (the scenes then stay as they were).
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    std::shared_ptr<BackgroundParse> parse_;
    std::shared_ptr<const SceneAsset> parsed_;
    int buildIndex = -1;
    uint64_t requestedFrame = 0;  // when its parse began (earlier for a prepared scene)
    std::string path;
    bool done_ = false;
    std::string error_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // The build list, assets/build.json.
    void loadBuildList(const std::string& file);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    // By build-list entry or by scene name; -1 when not in the list.
    int buildIndexOf(const std::string& nameOrPath) const;
    // By file on disk, however the path is written; -1 when not in the list.
    int buildIndexOfFile(const std::string& file) const;

    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    // A scene file outside the build list (a screen that is not part of the
    // stage sequence), by asset path; takes effect at step 6 like LoadScene.
    void LoadSceneFile(const std::string& assetPath);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Starts reading and checking a scene in the background without loading
    // it, so that a later LoadSceneAsync of it finds the work done (a stage is
    // read while the screen fades out). Nothing else changes; a scene that is
    // never loaded is dropped with the manager.
    void PrepareScene(int buildIndex);

    // Loads a scene file at once, replacing the loaded scenes; throws with
    // the file's error when it fails its check (nothing changes then). A
    // file of the build list gets its build index unless one is given.
    Scene& loadFileNow(const std::string& path, int buildIndex = -1);

    Scene* activeScene() const { return active_.get(); }
    Scene& keptScene() { return *kept_; }
    // Every root of the loaded scenes, kept ones first.
    std::vector<GameObject*> roots() const;
    void keepAcrossScenes(GameObject& root);

    // Frame step 6.
    void applyPendingChanges();
    // Parses in the background without waiting when false; headless runs
    // take the parse at step 6 of the frame `backgroundParseFrames` after
    // the request (waiting for it only if it is not done by then), so runs
    // repeat frame for frame and a drawn run does not stall on the wait.
    bool waitForBackgroundParse = false;
    int backgroundParseFrames = 6;

    // Raised after each activation, with the new scene. A listener that can
    // go away before the engine removes itself by its owner key.
    Event<Scene&> onSceneActivated;

    void unloadAll();

private:
    std::string pathOf(int buildIndex) const;
    void activate(const std::shared_ptr<const SceneAsset>& asset, int buildIndex);

    Engine& engine_;
    std::vector<std::string> buildList_;
    mutable std::vector<std::string> sceneNames_;  // by build index, read on first need
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    int pendingIndex_ = -2;
    std::string pendingPath_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    std::vector<std::pair<std::string, std::shared_ptr<BackgroundParse>>> prepared_;
};
