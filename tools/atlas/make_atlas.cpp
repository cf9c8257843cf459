// Draws every vector sprite of an assets folder into atlas pages, once, at
// build time (see src/platform/presentation/SpriteAtlas.h for the files it
// writes and how the game finds a sprite in them).
//
//   make_atlas ASSETS_DIR OUT_DIR
//
// Sprite files are the JSON files whose top level holds "shapes"; inline
// descriptions are "sprite" values with "shapes" in the other data files.
// A description that does not draw is left out with a warning: the game
// reports it, naming the file, when it loads it.
//
// Pages are made per group of scenes of the build list: sprites reached
// (through the files the data names) by the same scenes share pages, so a
// start decodes the pages of the scenes it opens and few others. Rows
// are written with PNG's "up" filter, which the decoder undoes several times
// faster than the adaptive filters' Paeth rows, at about the same size.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/presentation/SpriteAtlas.h"
#include "platform/presentation/VectorArt.h"

#include <png.h>

namespace fs = std::filesystem;

namespace {

constexpr int pageSide = 2048;
// Texels between pictures, so filtering at a sprite's edge never reads its
// neighbour. Each picture's edge texels are copied one texel out into it
// (writePage): a GPU's linear filter samples past a sprite's rectangle, and
// a transparent ring there shows as faint lines where tiled sprites meet.
constexpr int gap = 2;

struct Drawn {
    uint64_t key;
    VectorArt art;
    int page = 0, x = 0, top = 0;  // top: rows from the page's top
};

// What the data files hold: each file's sprites and the files it names.
struct DataFiles {
    std::map<uint64_t, Json> descriptions;
    std::map<uint64_t, std::string> sources;
    std::map<std::string, std::vector<uint64_t>> spritesOf;
    std::map<std::string, std::set<std::string>> namedBy;
};

void walk(const Json& value, const fs::path& assets, const fs::path& file, DataFiles& data) {
    const std::string name = file.string();
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            if (key == "sprite" && item.is_object() && item.contains("shapes")) {
                uint64_t hash = SpriteAtlas::inlineKey(item.dump());
                data.descriptions.emplace(hash, item);
                data.sources.emplace(hash, name);
                data.spritesOf[name].push_back(hash);
            } else {
                walk(item, assets, file, data);
            }
        }
    } else if (value.is_array()) {
        for (const Json& item : value) walk(item, assets, file, data);
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() < 6 || text.compare(text.size() - 5, 5, ".json") != 0) return;
        fs::path named = text.rfind("./", 0) == 0 ? file.parent_path() / text.substr(2) : assets / text;
        data.namedBy[name].insert(named.lexically_normal().string());
    }
}

DataFiles collect(const fs::path& assets) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    DataFiles data;
    for (const fs::path& path : files) {
        const fs::path file = path.lexically_normal();
        std::string text = readDataText(file.string());
        Json value = parseDataText(text, file.string());
        if (value.is_object() && value.contains("shapes") && !value.contains("image")) {
            uint64_t hash = SpriteAtlas::fileKey(text);
            data.descriptions.emplace(hash, std::move(value));
            data.sources.emplace(hash, file.string());
            data.spritesOf[file.string()].push_back(hash);
        } else {
            walk(value, assets, file, data);
        }
    }
    return data;
}

// The group of each sprite: the scenes of the build list that reach it.
// Sprites every stage shows share pages, those of one scene have their own,
// and sprites no scene reaches come last.
std::map<uint64_t, std::vector<int>> groups(const fs::path& assets, const DataFiles& data) {
    std::vector<std::string> scenes;
    Json list = readDataFile((assets / "build.json").string());
    for (const Json& scene : list.at("scenes"))
        scenes.push_back((assets / scene.get<std::string>()).lexically_normal());
    std::map<uint64_t, std::vector<int>> reachedBy;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::set<std::string> seen;
        std::vector<std::string> open{scenes[i]};
        while (!open.empty()) {
            std::string file = open.back();
            open.pop_back();
            if (!seen.insert(file).second) continue;
            if (auto sprites = data.spritesOf.find(file); sprites != data.spritesOf.end())
                for (uint64_t key : sprites->second) {
                    std::vector<int>& by = reachedBy[key];
                    if (by.empty() || by.back() != static_cast<int>(i)) by.push_back(static_cast<int>(i));
                }
            if (auto named = data.namedBy.find(file); named != data.namedBy.end())
                open.insert(open.end(), named->second.begin(), named->second.end());
        }
    }
    for (const auto& [key, description] : data.descriptions)
        reachedBy.emplace(key, std::vector<int>{static_cast<int>(scenes.size())});
    return reachedBy;
}

struct Page {
    int width = 0, height = 0;
};

// Shelves, tallest pictures first, `side` texels wide; a new page when one
// is full. `drawn` is one group; its pages are added to `pages`, and each
// picture's page counts from the first of them.
void packInto(std::vector<Drawn*>& drawn, int side, std::vector<Page>& pages) {
    const size_t first = pages.size();
    int x = 0, shelf = 0, shelfHeight = 0;
    pages.push_back({});
    for (Drawn* d : drawn) {
        const int w = d->art.texels->width() + gap, h = d->art.texels->height() + gap;
        if (x + w > side) {
            x = 0;
            shelf += shelfHeight;
            shelfHeight = 0;
        }
        if (shelf + h > pageSide) {
            pages.push_back({});
            x = shelf = shelfHeight = 0;
        }
        d->page = static_cast<int>(pages.size() - 1 - first);
        d->x = x;
        d->top = shelf;
        x += w;
        shelfHeight = std::max(shelfHeight, h);
        pages.back().width = std::max(pages.back().width, x);
        pages.back().height = std::max(pages.back().height, shelf + h);
    }
}

// The shelf width that wastes the fewest texels: every texel of a page is
// decoded at start-up, used or not.
void pack(std::vector<Drawn*>& drawn, std::vector<Page>& pages) {
    std::sort(drawn.begin(), drawn.end(), [](const Drawn* a, const Drawn* b) {
        if (a->art.texels->height() != b->art.texels->height())
            return a->art.texels->height() > b->art.texels->height();
        return a->key < b->key;
    });
    int widest = 0;
    for (const Drawn* d : drawn) widest = std::max(widest, d->art.texels->width() + gap);
    int best = pageSide;
    long long bestArea = -1;
    for (int side = std::min(widest, pageSide); side <= pageSide; side += 16) {
        std::vector<Page> trial;
        packInto(drawn, side, trial);
        long long area = 0;
        for (const Page& page : trial) area += static_cast<long long>(page.width) * page.height;
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            best = side;
        }
    }
    const size_t first = pages.size();
    packInto(drawn, best, pages);
    for (Drawn* d : drawn) d->page += static_cast<int>(first);
}

bool writePng(const fs::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int row = 0; row < height; ++row) png_write_row(png, &rgba[static_cast<size_t>(row) * width * 4]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

// The ring of texels around a picture placed at (x, top) holds copies of
// its nearest edge texels, where the ring is on the page (the page's own
// edge clamps).
void extrudeEdges(const Texture2D& t, int x, int top, const Page& size, std::vector<uint8_t>& rgba) {
    const int w = t.width(), h = t.height();
    for (int row = -1; row <= h; ++row) {
        if (top + row < 0 || top + row >= size.height) continue;
        const bool edgeRow = row == -1 || row == h;
        for (int column = -1; column <= w; ++column) {
            if (!edgeRow && column != -1 && column != w) continue;
            if (x + column < 0 || x + column >= size.width) continue;
            const int fromRow = std::clamp(row, 0, h - 1), fromColumn = std::clamp(column, 0, w - 1);
            const Color32 texel = t.texels()[static_cast<size_t>(fromRow) * w + fromColumn];
            std::copy_n(reinterpret_cast<const uint8_t*>(&texel), 4,
                        &rgba[(static_cast<size_t>(top + row) * size.width + x + column) * 4]);
        }
    }
}

bool writePage(const std::vector<Drawn>& drawn, int page, const Page& size, const fs::path& file) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size.width) * size.height * 4, 0);
    for (const Drawn& d : drawn) {
        if (d.page != page) continue;
        const Texture2D& t = *d.art.texels;
        for (int row = 0; row < t.height(); ++row) {
            const Color32* from = &t.texels()[static_cast<size_t>(row) * t.width()];
            uint8_t* to = &rgba[(static_cast<size_t>(d.top + row) * size.width + d.x) * 4];
            std::copy_n(reinterpret_cast<const uint8_t*>(from), static_cast<size_t>(t.width()) * 4, to);
        }
        extrudeEdges(t, d.x, d.top, size, rgba);
    }
    if (!writePng(file, size.width, size.height, rgba)) {
        std::fprintf(stderr, "make_atlas: %s: cannot be written\n", file.c_str());
        return false;
    }
    return true;
}

Json indexOf(const std::vector<Drawn>& drawn, const std::vector<Page>& pages) {
    Json index = {{"pages", Json::array()}, {"sprites", Json::object()}};
    for (size_t page = 0; page < pages.size(); ++page)
        index["pages"].push_back("atlas" + std::to_string(page) + ".png");
    for (const Drawn& d : drawn) {
        const int w = d.art.texels->width(), h = d.art.texels->height();
        const int bottom = pages[d.page].height - d.top - h;
        index["sprites"][SpriteAtlas::keyText(d.key)] = {d.page, d.x,           bottom,        w,
                                                         h,      d.art.pivot.x, d.art.pivot.y, d.art.pixelsPerUnit};
    }
    return index;
}

std::vector<Drawn> drawAll(const DataFiles& data) {
    std::vector<Drawn> drawn;
    for (const auto& [key, description] : data.descriptions) {
        try {
            drawn.push_back({key, rasteriseShapes(description)});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "make_atlas: warning: %s: %s (left to the game)\n", data.sources.at(key).c_str(),
                         error.what());
        }
    }
    return drawn;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_atlas ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path assets = fs::path(argv[1]).lexically_normal(), out = argv[2];
    try {
        DataFiles data = collect(assets);
        std::map<uint64_t, std::vector<int>> group = groups(assets, data);
        std::vector<Drawn> drawn = drawAll(data);
        std::map<std::vector<int>, std::vector<Drawn*>> byGroup;
        for (Drawn& d : drawn) byGroup[group.at(d.key)].push_back(&d);
        std::vector<Page> pages;
        for (auto& [index, members] : byGroup) pack(members, pages);
        fs::create_directories(out);
        for (size_t page = 0; page < pages.size(); ++page) {
            if (!writePage(drawn, static_cast<int>(page), pages[page], out / ("atlas" + std::to_string(page) + ".png")))
                return 1;
        }
        // The index last: a page half written is never named.
        std::string error;
        if (!Files::writeAtomically((out / "atlas.json").string(), indexOf(drawn, pages).dump() + "\n", &error)) {
            std::fprintf(stderr, "make_atlas: %s\n", error.c_str());
            return 1;
        }
        std::printf("make_atlas: %zu sprites on %zu pages\n", drawn.size(), pages.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_atlas: %s\n", error.what());
        return 1;
    }
    return 0;
}
