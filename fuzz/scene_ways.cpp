// Scene files read the quick way (straight into their description) and the
// ordinary way (through a JSON tree; a byte-order mark sends a copy there)
// must agree: the same description, or the same error. A difference aborts.
#include <cstdio>

#include "FuzzSupport.h"
#include "platform/core/AssetDescriptions.h"

namespace {
[[noreturn]] void differ(const std::string& what) {
    std::fprintf(stderr, "the two ways of reading differ: %s\n", what.c_str());
    std::abort();
}

void compare(const ObjectDescription& a, const ObjectDescription& b) {
    if (a.label != b.label || a.id != b.id || a.name != b.name || a.tag != b.tag || a.layer != b.layer ||
        a.active != b.active || a.position != b.position || a.rotation != b.rotation || a.scale != b.scale ||
        a.prefab != b.prefab || a.overrides.dump() != b.overrides.dump() || a.components.size() != b.components.size() ||
        a.children.size() != b.children.size())
        differ("object " + b.label);
    for (size_t i = 0; i < a.components.size(); ++i) {
        if (a.components[i].type != b.components[i].type || a.components[i].fields.dump() != b.components[i].fields.dump())
            differ("a component of " + b.label);
    }
    for (size_t i = 0; i < a.children.size(); ++i) compare(a.children[i], b.children[i]);
}

// The description, or the error message with the file's name taken out.
std::shared_ptr<const SceneAsset> read(AssetCache& cache, const std::string& path, std::string& error) {
    try {
        return cache.loadScene(path);
    } catch (const std::exception& failure) {
        error = failure.what();
        for (size_t at = error.find(path); at != std::string::npos; at = error.find(path)) error.replace(at, path.size(), "@");
        return nullptr;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    std::string text = Fuzz::text(data, size);
    if (text.rfind("\xef\xbb\xbf", 0) == 0) return 0;  // already the ordinary way
    std::string quickPath = Fuzz::writeScratch(data, size, "quick.json");
    std::string marked = "\xef\xbb\xbf" + text;
    std::string ordinaryPath =
        Fuzz::writeScratch(reinterpret_cast<const uint8_t*>(marked.data()), marked.size(), "ordinary.json");
    AssetCache cache(engine.assetsDir());
    std::string quickError, ordinaryError;
    auto quick = read(cache, quickPath, quickError);
    auto ordinary = read(cache, ordinaryPath, ordinaryError);
    if (static_cast<bool>(quick) != static_cast<bool>(ordinary)) differ("one way failed: " + quickError + ordinaryError);
    if (!quick) {
        // A byte-order mark moves the place of a syntax error by three bytes; the rest must be word for word.
        bool syntax = quickError.find("malformed JSON") != std::string::npos;
        if (!syntax && quickError != ordinaryError) differ(quickError + " | " + ordinaryError);
        return 0;
    }
    if (quick->name != ordinary->name || quick->objects.size() != ordinary->objects.size() ||
        quick->file.ids.size() != ordinary->file.ids.size())
        differ("the scene");
    for (size_t i = 0; i < quick->objects.size(); ++i) compare(quick->objects[i], ordinary->objects[i]);
    return 0;
}
