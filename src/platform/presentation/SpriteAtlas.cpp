/*
 * Finds sprites that were drawn ahead of time, by a hash of their description's text. find()
 * settles on an atlas folder, gets that folder's index from atlasIn, looks up the key and wraps
 * the rectangle found on the page's texture. Folders, indexes and page textures are each kept once
 * obtained, failures included, under separate locks. A miss at any step gives null, which callers
 * take as the cue to draw the shapes themselves.
 */
#include "platform/presentation/SpriteAtlas.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/DataFile.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a: stable across builds and machines, which std::hash is not.
uint64_t hashText(std::string_view kind, std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](std::string_view part) {
        for (unsigned char c : part) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    // The kind is hashed ahead of the text, so a file and an inline description with the same text
    // get different keys.
    add(kind);
    add(text);
    return hash;
}

// Where one sprite lies: `page` is an index into Atlas::pageFiles, and `rect` is in that page's
// texels.
struct Place {
    size_t page = 0;
    Rect rect;
    Vector2 pivot;
    float pixelsPerUnit = 100.0f;
};

// `pageFiles`, `pages` and `unreadable` run in parallel, one slot a page. The index part is not
// changed after readIndex and is read without a lock; `pages` and `unreadable` change later and
// need `pagesMutex`.
struct Atlas {
    std::string folder;
    std::vector<std::string> pageFiles;
    std::unordered_map<uint64_t, Place> places;
    std::mutex pagesMutex;
    std::vector<std::shared_ptr<Texture2D>> pages;  // read on first use, kept for the run
    std::vector<bool> unreadable;
};

std::unique_ptr<Atlas> readIndex(const std::string& folder) {
    auto atlas = std::make_unique<Atlas>();
    atlas->folder = folder;
    // A missing file, key or array element throws from here on, and atlasIn then treats the folder
    // as having no atlas.
    Json index = readDataFile((fs::path(folder) / "atlas.json").string());
    for (const Json& page : index.at("pages")) atlas->pageFiles.push_back(page.get<std::string>());
    for (const auto& [key, entry] : index.at("sprites").items()) {
        Place place;
        place.page = entry.at(0).get<size_t>();
        // An entry that names a page past the list is dropped, so its sprite is simply not found
        // and page() is never given an index out of range.
        if (place.page >= atlas->pageFiles.size()) continue;
        place.rect = {entry.at(1).get<float>(), entry.at(2).get<float>(), entry.at(3).get<float>(),
                      entry.at(4).get<float>()};
        place.pivot = {entry.at(5).get<float>(), entry.at(6).get<float>()};
        place.pixelsPerUnit = entry.at(7).get<float>();
        // Keys are hexadecimal text as keyText writes them: "000000000000001f" is stored as 31.
        atlas->places[std::stoull(key, nullptr, 16)] = place;
    }
    // A null page with `unreadable` false means not tried yet.
    atlas->pages.resize(atlas->pageFiles.size());
    atlas->unreadable.resize(atlas->pageFiles.size());
    return atlas;
}

// One index a folder for the whole run; a folder without a readable index
// is remembered as none.
Atlas* atlasIn(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Atlas>> atlases;
    // Held while the index is read, so two threads asking for the same folder read it once.
    // Entries are not erased, so the returned pointer stays good after the lock is released.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = atlases.find(folder);
    // Also returns a remembered null, so a failed folder is not read again.
    if (found != atlases.end()) return found->second.get();
    std::unique_ptr<Atlas> atlas;
    try {
        atlas = readIndex(folder);
    } catch (const std::exception&) {
        atlas = nullptr;  // damaged or half written: every sprite is drawn from its shapes
    }
    return (atlases[folder] = std::move(atlas)).get();
}

// A page's texels are decoded when something on it is first drawn; its
// header is read now, so a missing page or one of another size sends its
// sprites back to their shapes.
std::shared_ptr<Texture2D> page(Atlas& atlas, size_t index) {
    std::lock_guard<std::mutex> lock(atlas.pagesMutex);
    if (!atlas.pages[index] && !atlas.unreadable[index]) {
        const std::string path = (fs::path(atlas.folder) / atlas.pageFiles[index]).string();
        // A missing or short file is no special case: gcount() tells how many bytes arrived, and
        // too few to make a header leave `header` empty.
        std::array<uint8_t, 64> start{};
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(start.data()), start.size());
        std::optional<ImageHeader> header = readImageHeader(start.data(), static_cast<size_t>(in.gcount()));
        // The header's size becomes the texture's size before any decoding, so only a PNG with
        // positive sides within the decoder's default limits is accepted.
        if (header && header->format == ImageFormat::Png && header->width > 0 && header->height > 0 &&
            header->width <= ImageLimits{}.maxWidth && header->height <= ImageLimits{}.maxHeight)
            atlas.pages[index] = Texture2D::LoadFileOnFirstUse(path, header->width, header->height);
        else atlas.unreadable[index] = true;
    }
    return atlas.pages[index];
}

}  // namespace

namespace SpriteAtlas {

uint64_t fileKey(std::string_view text) { return hashText("file\n", text); }

uint64_t inlineKey(std::string_view dumped) { return hashText("inline\n", dumped); }

std::string keyText(uint64_t key) {
    // Sixteen hex digits and the terminator. The zero padding gives every key the same length.
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(key));
    return text.data();
}

std::string folderFor(const std::string& assetsDir) {
    std::error_code error;
    // For "game/assets" this is "game/atlas". The error_code form of is_regular_file keeps a
    // failed lookup from throwing.
    fs::path beside = fs::path(assetsDir).lexically_normal().parent_path() / "atlas";
    if (!assetsDir.empty() && fs::is_regular_file(beside / "atlas.json", error)) return beside.string();
#ifdef TARNEL_DEFAULT_ATLAS
    if (fs::is_regular_file(fs::path(TARNEL_DEFAULT_ATLAS) / "atlas.json", error)) return TARNEL_DEFAULT_ATLAS;
#endif
    return {};
}

std::shared_ptr<Sprite> find(uint64_t key, const std::string& assetsDir) {
    // The folder is looked up once per assets folder: a run asks for many sprites.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> folders;
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = folders.find(assetsDir);
        // An empty answer is stored too, so an atlas that appears later in the run is not noticed.
        if (found == folders.end()) found = folders.emplace(assetsDir, folderFor(assetsDir)).first;
        // Copied so that the lock can go before the index and page are read, which may take far
        // longer.
        folder = found->second;
    }
    if (folder.empty()) return nullptr;
    Atlas* atlas = atlasIn(folder);
    if (!atlas) return nullptr;
    auto place = atlas->places.find(key);
    if (place == atlas->places.end()) return nullptr;
    std::shared_ptr<Texture2D> texture = page(*atlas, place->second.page);
    // Guards against an index that does not fit its page: a rectangle ending at 1030 on a 1024
    // texel wide page counts as not found.
    if (!texture || place->second.rect.xMax() > texture->width() || place->second.rect.yMax() > texture->height())
        return nullptr;
    return Sprite::Create(std::move(texture), place->second.rect, place->second.pivot, place->second.pixelsPerUnit);
}

}  // namespace SpriteAtlas
