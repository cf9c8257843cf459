/*
 * Loads scene files and swaps the active scene. LoadScene and LoadSceneFile only note a request,
 * while LoadSceneAsync starts a parse or takes over one begun by PrepareScene. applyPendingChanges
 * carries both kinds out: it collects finished parses, activates those allowed to, then applies
 * the noted request. Both paths end in activate, which destroys the roots of the old scene and
 * places the new one. Objects moved to kept_ are outside the active scene and so outlive the swap.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include "platform/core/AssetDescriptions.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

// Shared, so that a parse begun by PrepareScene can pass to the operation that later asks for the
// same file.
struct BackgroundParse {
    std::future<std::shared_ptr<const SceneAsset>> result;
    uint64_t startedFrame = 0;  // headless runs take the parse a set number of frames after this
};

float AsyncOperation::progress() const {
    // Tested first because parsed_ stays set after activation. A failed load also reads 1.0; 0.9
    // means parsed but not yet activated.
    if (done_) return 1.0f;
    if (parsed_) return 0.9f;
    return 0.0f;
}

namespace {
// Without threads (the browser build) a parse is deferred: it runs on the
// main thread the first time its load is polled, a frame after the request,
// so the frame that asked for it is not held up.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch parseLaunch = std::launch::deferred;
#else
constexpr std::launch parseLaunch = std::launch::async;
#endif

// A deferred parse that never ran is not worth running just to be waited for.
void waitIfStarted(std::future<std::shared_ptr<const SceneAsset>>& result) {
    // A future whose result was already taken is no longer valid and must not be waited on.
    // Calling wait on a deferred one would run the parse here.
    if (result.valid() && result.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) result.wait();
}

std::shared_ptr<BackgroundParse> startParse(AssetCache& cache, const std::string& file, uint64_t frame) {
    auto parse = std::make_shared<BackgroundParse>();
    parse->startedFrame = frame;
    // The file name is copied, since the caller's string may be gone when the parse runs. The
    // cache is held by reference and must outlive the parse.
    parse->result = std::async(parseLaunch, [&cache, file] { return cache.loadScene(file); });
    return parse;
}
}  // namespace

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1, "")) {}

// Running parses still use the engine's asset cache, so they are waited for here.
SceneManager::~SceneManager() {
    for (auto& operation : async_) {
        if (operation->parse_) waitIfStarted(operation->parse_->result);
    }
    for (auto& [file, parse] : prepared_) waitIfStarted(parse->result);
}

void SceneManager::PrepareScene(int buildIndex) {
    std::string path = pathOf(buildIndex);
    if (path.empty()) return;  // LoadSceneAsync reports it when it is asked for
    std::string file = engine_.assetPath(path);
    // One parse per file: a repeated call does nothing while the first is still unclaimed.
    // LoadSceneAsync finds the entry by this same full path.
    for (const auto& entry : prepared_) {
        if (entry.first == file) return;
    }
    prepared_.emplace_back(file, startParse(engine_.assets(), file, engine_.frame()));
}

void SceneManager::loadBuildList(const std::string& file) {
    Json j = readDataFile(file);
    // Read into a local list, so a broken file leaves the current build list as it was.
    std::vector<std::string> scenes;
    try {
        RecordReader record(j);
        record.require("scenes", scenes);
        record.finish();
    } catch (const FieldError& error) {
        throw DataError({file}, error.what());
    }
    buildList_ = std::move(scenes);
    // The name cache is otherwise rebuilt only when its size differs, so a new list of equal
    // length would keep the old names.
    sceneNames_.clear();
}

// An empty result is how callers learn that the index is outside the list.
std::string SceneManager::pathOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
    return buildList_[buildIndex];
}

// Tries the entries' paths first, then the scene names. With duplicates the lowest index wins.
int SceneManager::buildIndexOf(const std::string& nameOrPath) const {
    for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
        if (buildList_[i] == nameOrPath) return i;
    }
    // By scene name: the "scene" key of each file, read once.
    if (sceneNames_.size() != buildList_.size()) {
        sceneNames_.clear();
        for (const std::string& entry : buildList_) {
            // A broken file has no name here; loading it reports why.
            std::string name;
            try {
                Json j = readDataFile(engine_.assetPath(entry));
                if (const Json* scene = findKey(j, "scene")) name = readText(*scene);
            } catch (const std::exception&) {}
            // Pushed even when empty, so names stay aligned with buildList_ and the files are not
            // read again on the next call.
            sceneNames_.push_back(name);
        }
    }
    for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
        if (!nameOrPath.empty() && sceneNames_[i] == nameOrPath) return i;
    }
    return -1;
}

int SceneManager::buildIndexOfFile(const std::string& file) const {
    std::error_code error;
    // Compared in resolved form, so "scenes/../scenes/a.json" and "scenes/a.json" count as the
    // same file.
    auto wanted = std::filesystem::weakly_canonical(file, error);
    if (error) return -1;
    for (int i = 0; i < sceneCountInBuildSettings(); ++i) {
        auto entry = std::filesystem::weakly_canonical(engine_.assetPath(buildList_[i]), error);
        if (!error && entry == wanted) return i;
    }
    return -1;
}

void SceneManager::LoadScene(int buildIndex) {
    std::string path = pathOf(buildIndex);
    if (path.empty()) {
        engine_.log().write(Log::Level::Error, "Scene with build index " + std::to_string(buildIndex) +
                                                   " couldn't be loaded because it is not in the build list");
        return;
    }
    // Only noted here; the running scene stays until applyPendingChanges. The last request wins:
    // indexes 1 then 2 in one frame load only 2, while an invalid index leaves an earlier request
    // standing.
    pendingIndex_ = buildIndex;
    pendingPath_ = path;
}

void SceneManager::LoadScene(const std::string& name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        engine_.log().write(Log::Level::Error,
                            "Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadSceneFile(const std::string& assetPath) {
    // With -1, loadFileNow looks the index up from the file. It differs from -2, which means that
    // nothing is pending.
    pendingIndex_ = -1;
    pendingPath_ = engine_.assetPath(assetPath);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto operation = std::make_shared<AsyncOperation>();
    operation->buildIndex = buildIndex;
    operation->path = pathOf(buildIndex);
    if (operation->path.empty()) {
        // The caller gets an operation even on failure, already done and with its error set; it
        // never enters async_.
        operation->done_ = true;
        operation->error_ = "build index " + std::to_string(buildIndex) + " is not in the build list";
        engine_.log().write(Log::Level::Error, "Scene with build index " + std::to_string(buildIndex) +
                                                   " couldn't be loaded because it is not in the build list");
        return operation;
    }
    AssetCache& cache = engine_.assets();
    std::string file = engine_.assetPath(operation->path);
    auto prepared =
        std::find_if(prepared_.begin(), prepared_.end(), [&](const auto& entry) { return entry.first == file; });
    if (prepared != prepared_.end()) {
        operation->parse_ = prepared->second;
        // The entry is removed because a future gives its result once; another load of this file
        // starts its own parse.
        prepared_.erase(prepared);
    } else {
        operation->parse_ = startParse(cache, file, engine_.frame());
    }
    // Counted from the start of the parse, not from this call. If it was prepared at frame 100
    // with a wait of 30 frames, it is ready from 130, so a request at 160 need not wait.
    operation->requestedFrame = operation->parse_->startedFrame;
    async_.push_back(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = buildIndexOf(name);
    // An unknown name goes on as index -1, for which the overload above returns a failed
    // operation.
    return LoadSceneAsync(index < 0 ? -1 : index);
}

// Loads and activates at once and lets failures through to the caller. The returned scene lasts
// until the next activation.
Scene& SceneManager::loadFileNow(const std::string& path, int buildIndex) {
    auto asset = engine_.assets().loadScene(engine_.assetPath(path));
    // A file of the build list keeps its index however it was named.
    if (buildIndex < 0) buildIndex = buildIndexOfFile(asset->file.path);
    activate(asset, buildIndex);
    return *active_;
}

void SceneManager::applyPendingChanges() {
    for (auto& operation : async_) {
        if (operation->parsed_ || operation->done_ || !operation->parse_ || !operation->parse_->result.valid())
            continue;
        // In the fixed mode the result is taken a set number of frames after the start, and get()
        // blocks if the parse is still running, so the frame does not depend on thread speed.
        // Otherwise the future is polled; a deferred parse does not report a timeout, so it counts
        // as ready and runs inside get().
        bool ready = waitForBackgroundParse
                         ? engine_.frame() >= operation->requestedFrame + static_cast<uint64_t>(backgroundParseFrames)
                         : operation->parse_->result.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
        if (!ready) continue;
        try {
            // An exception thrown during the parse comes out here.
            operation->parsed_ = operation->parse_->result.get();
        } catch (const std::exception& error) {
            operation->done_ = true;
            operation->error_ = error.what();
            engine_.log().write(Log::Level::Error, std::string("Scene load failed: ") + error.what());
        }
    }
    for (size_t i = 0; i < async_.size(); ++i) {
        // Walked by index with a copied pointer, because activation runs scene code that may call
        // LoadSceneAsync and grow async_.
        auto operation = async_[i];
        if (operation->done_ || !operation->parsed_ || !operation->allowSceneActivation) continue;
        try {
            activate(operation->parsed_, operation->buildIndex);
        } catch (const std::exception& error) {
            operation->error_ = error.what();
            engine_.log().write(Log::Level::Error, std::string("Scene load failed: ") + error.what());
        }
        // Set after activation, so scene code that runs during the swap still sees the operation
        // as not done.
        operation->done_ = true;
    }
    std::erase_if(async_, [](const auto& operation) { return operation->done_; });

    if (pendingIndex_ == -2) return;
    std::string path = pendingPath_;
    int index = pendingIndex_;
    // Cleared before loading, so that a LoadScene made by scene code during the swap is kept for
    // the next call. A load that fails is not tried again.
    pendingIndex_ = -2;
    try {
        loadFileNow(path, index);
    } catch (const std::exception& error) {
        engine_.log().write(Log::Level::Error, std::string("Scene load failed: ") + error.what());
    }
}

void SceneManager::activate(const std::shared_ptr<const SceneAsset>& asset, int buildIndex) {
    // Built before the old scene goes, so a failing value changes nothing.
    PreparedScene prepared = prepareScene(*asset);
    auto scene = std::make_unique<Scene>(asset->name, buildIndex, asset->file.path);
    // The old scene goes first (OnDestroy runs), then the new one wakes.
    if (active_) {
        for (auto& root : active_->roots()) Destroy(root.get());
        // active_ still holds the old scene while its objects are destroyed.
        engine_.flushDestruction();
    }
    active_ = std::move(scene);
    engine_.log().write(Log::Level::Info,
                        "Scene activated: " + std::to_string(buildIndex) + " \"" + asset->name + "\"");
    // The objects are placed once active_ is the new scene, and listeners hear of it only after
    // that.
    placeScene(prepared, *active_);
    onSceneActivated.invoke(*active_);
}

// Kept roots come first, then those of the active scene. The pointers are a snapshot and do not
// own the objects.
std::vector<GameObject*> SceneManager::roots() const {
    std::vector<GameObject*> all;
    for (auto& root : kept_->roots()) all.push_back(root.get());
    if (active_) {
        for (auto& root : active_->roots()) all.push_back(root.get());
    }
    return all;
}

void SceneManager::keepAcrossScenes(GameObject& root) {
    if (root.parent()) {
        engine_.log().write(Log::Level::Error, "Only root objects can be kept across scenes: '" + root.path() + "'");
        return;
    }
    Scene* from = root.scene();
    if (from == kept_.get() || !from) return;
    // Ownership moves from one scene to the other, so activate no longer finds this root among
    // those it destroys.
    kept_->adopt(from->release(root));
}

// Unlike activate, this destroys the kept objects as well. Both scenes' roots are handed over
// before the single flush.
void SceneManager::unloadAll() {
    if (active_) {
        for (auto& root : active_->roots()) Destroy(root.get());
    }
    for (auto& root : kept_->roots()) Destroy(root.get());
    engine_.flushDestruction();
}
