#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// SDL (and its image, mixer and ttf parts), Box2D, libcurl and SQLite, in
// any spelling that finds them: <SDL.h>, <SDL2/SDL_image.h>, "box2d/...".
const std::regex thirdPartyInclude(
    R"(^\s*#\s*include\s*[<"](SDL[^>"]*|SDL2/[^>"]*|box2d/[^>"]*|curl/[^>"]*|sqlite3\.h)[>"])");

bool isSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// "file:line: text" for every third-party include under `folder` outside
// `allowed` (a folder below it, or empty).
std::vector<std::string> strayIncludes(const fs::path& folder, const fs::path& allowed) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        auto relative = entry.path().lexically_relative(folder);
        if (!allowed.empty() && *relative.begin() == allowed) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, thirdPartyInclude))
                found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}
}  // namespace

// Only the run time talks to SDL, Box2D, libcurl and SQLite; the game and
// its tests go through src/platform/. The platform library links them
// PRIVATE, but some of their headers sit on the default include path, so
// the sources themselves are checked.
TEST(IncludeBoundary, OnlyThePlatformIncludesThirdPartyLibraries) {
    const fs::path root = TARNEL_SOURCE_DIR;
    std::vector<std::string> stray = strayIncludes(root / "src", "platform");
    std::vector<std::string> inTests = strayIncludes(root / "tests", "platform");
    stray.insert(stray.end(), inTests.begin(), inTests.end());
    std::string listed;
    for (const auto& line : stray) listed += "\n  " + line;
    EXPECT_TRUE(stray.empty()) << "third-party headers outside src/platform/:" << listed;
}

TEST(IncludeBoundary, TheCheckSeesEverySpelling) {
    for (const char* line : {"#include <SDL.h>", "#include <SDL_mixer.h>", "  #  include <SDL2/SDL.h>",
                             "#include <box2d/box2d.h>", "#include \"curl/curl.h\"", "#include <sqlite3.h>"}) {
        EXPECT_TRUE(std::regex_search(line, thirdPartyInclude)) << line;
    }
    for (const char* line : {"#include \"platform/core/Engine.h\"", "// #include <SDL.h> in a comment",
                             "#include <string>", "#include \"platform/services/SDLess.h\""}) {
        EXPECT_FALSE(std::regex_search(line, thirdPartyInclude)) << line;
    }
}

namespace {
// The folder a source belongs to, from its path below src/: a layer of the
// run time ("platform/physics"), the run time's own root ("platform"), or a
// folder of the game ("rope"; "app" with its lib).
std::string folderOf(const fs::path& relative) {
    auto part = relative.begin();
    std::string first = part->string();
    if (first != "platform" || std::distance(relative.begin(), relative.end()) < 3) return first;
    return first + "/" + (++part)->string();
}

// Which folders each folder may include besides its own: each rests on the
// ones beneath it and never names one above (or beside) it. In the run time
// core is the ground, the physics, drawing, animation and audio layers
// stand on it and the services on those. In the game, game is the bottom,
// rope and hazards stand on it, and shell, ads, wardrobe and crosspromo are
// on top; ads reads the shell's settings and sound state, never the
// reverse. Where a lower folder must tell a higher one something, it
// raises an event.
const std::set<std::string> layers = {"platform/core",      "platform/physics", "platform/presentation",
                                      "platform/animation", "platform/audio",   "platform/services"};
std::set<std::string> with(std::set<std::string> folders, std::initializer_list<const char*> more) {
    folders.insert(more.begin(), more.end());
    return folders;
}
const std::set<std::string> runTime = with(layers, {"platform"});
const std::map<std::string, std::set<std::string>> allowedIncludes = {
    {"platform/core", {}},
    {"platform/physics", {"platform/core"}},
    {"platform/presentation", {"platform/core"}},
    {"platform/animation", {"platform/core"}},
    {"platform/audio", {"platform/core"}},
    {"platform/services",
     {"platform/core", "platform/physics", "platform/presentation", "platform/animation", "platform/audio"}},
    {"platform", layers},
    // The browser's back ends of the services (built for the web alone).
    {"platform/web", layers},
    {"game", runTime},
    {"rope", with(runTime, {"game"})},
    {"hazards", with(runTime, {"game"})},
    {"shell", with(runTime, {"game"})},
    {"ads", with(runTime, {"game", "shell"})},
    {"wardrobe", with(runTime, {"game"})},
    {"crosspromo", with(runTime, {"game"})},
    {"app", with(runTime, {"game", "rope", "hazards", "shell", "ads", "wardrobe", "crosspromo"})},
};

const std::regex ourInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");

// "file:line: text" for every include of ours under `src` that crosses an
// arrow the wrong way, or that comes from a folder the table does not know.
std::vector<std::string> wrongWayIncludes(const fs::path& src) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        const std::string from = folderOf(entry.path().lexically_relative(src));
        auto allowed = allowedIncludes.find(from);
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!std::regex_search(line, match, ourInclude)) continue;
            const fs::path target = match[1].str();
            // A bare name is a neighbour in the same folder.
            if (std::distance(target.begin(), target.end()) < 2) continue;
            const std::string to = folderOf(target);
            if (to == from) continue;
            if (allowed != allowedIncludes.end() && allowed->second.count(to)) continue;
            found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + from + " -> " + to);
        }
    }
    return found;
}
}  // namespace

TEST(IncludeBoundary, FoldersIncludeOnlyTheFoldersBeneathThem) {
    const fs::path src = fs::path(TARNEL_SOURCE_DIR) / "src";
    std::string listed;
    for (const auto& line : wrongWayIncludes(src)) listed += "\n  " + line;
    EXPECT_TRUE(listed.empty()) << "includes against the folder arrows:" << listed;
    // A new folder needs its row, or the check above would wave it through.
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        const std::string folder = folderOf(entry.path().lexically_relative(src));
        EXPECT_TRUE(allowedIncludes.count(folder)) << folder << " has no row in the table of arrows";
    }
}

TEST(IncludeBoundary, TheArrowsRunOneWay) {
    // No folder may reach itself through the table, or the libraries would
    // form a ring.
    for (const auto& [start, beneath] : allowedIncludes) {
        std::vector<std::string> open(beneath.begin(), beneath.end());
        std::set<std::string> seen;
        while (!open.empty()) {
            std::string folder = open.back();
            open.pop_back();
            ASSERT_NE(folder, start) << start << " reaches itself";
            if (!seen.insert(folder).second) continue;
            auto next = allowedIncludes.find(folder);
            ASSERT_NE(next, allowedIncludes.end()) << folder << " has no row";
            open.insert(open.end(), next->second.begin(), next->second.end());
        }
    }
}
