#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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
// The table of arrows, cmake/layers.txt: each folder and the folders just
// beneath it. The libraries are linked along the same lines.
using Arrows = std::map<std::string, std::vector<std::string>>;

Arrows readArrows(std::istream& in) {
    Arrows arrows;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        std::istringstream beneath(line.substr(colon + 1));
        std::vector<std::string>& row = arrows[line.substr(0, colon)];
        for (std::string folder; beneath >> folder;) row.push_back(folder);
    }
    return arrows;
}

Arrows tableOfArrows() {
    std::ifstream in(fs::path(TARNEL_SOURCE_DIR) / "cmake" / "layers.txt");
    return readArrows(in);
}

// Every folder `folder` may include: those beneath it, and theirs.
std::set<std::string> reachable(const Arrows& arrows, const std::string& folder) {
    std::set<std::string> seen;
    std::vector<std::string> open = {folder};
    while (!open.empty()) {
        auto row = arrows.find(open.back());
        open.pop_back();
        if (row == arrows.end()) continue;
        for (const auto& below : row->second)
            if (seen.insert(below).second) open.push_back(below);
    }
    return seen;
}

// The folder of the table a path names, from its parts below src/ (or
// tests/): a layer of the run time ("platform/physics"), the run time's own
// root ("platform"), or a folder of the game ("rope"; "app" with its lib).
std::string folderOf(const fs::path& relative) {
    auto part = relative.begin();
    std::string first = part->string();
    if (first != "platform" || std::distance(relative.begin(), relative.end()) < 3) return first;
    return first + "/" + (++part)->string();
}

// The row a source answers to: src/X and tests/X to X's; the files at the
// top of tests/ (shared test support) to the ground's; bench/ and fuzz/ to
// their own.
std::string rowOf(const fs::path& root, const fs::path& file) {
    const fs::path relative = file.lexically_relative(root);
    std::string top = relative.begin()->string();
    const fs::path inside = relative.lexically_relative(top);
    if (top == "bench" || top == "fuzz") return top;
    if (top == "tests" && std::distance(inside.begin(), inside.end()) < 2) return "platform/core";
    return folderOf(inside);
}

const std::regex ourInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");

std::vector<fs::path> sourcesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const char* top : {"src", "tests", "bench", "fuzz"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && isSource(entry.path())) files.push_back(entry.path());
    }
    return files;
}

// "file:line: from -> to" for every include of ours that crosses an arrow
// the wrong way, or that comes from a folder the table does not know.
std::vector<std::string> wrongWayIncludes(const Arrows& arrows, const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& file : sourcesUnder(root)) {
        const std::string from = rowOf(root, file);
        const std::set<std::string> allowed = reachable(arrows, from);
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!std::regex_search(line, match, ourInclude)) continue;
            const fs::path target = match[1].str();
            // A bare name is a neighbour in the same folder.
            if (std::distance(target.begin(), target.end()) < 2) continue;
            const std::string to = folderOf(target);
            if (to == from || allowed.count(to)) continue;
            found.push_back(file.string() + ":" + std::to_string(number) + ": " + from + " -> " + to);
        }
    }
    return found;
}
}  // namespace

TEST(IncludeBoundary, FoldersIncludeOnlyTheFoldersBeneathThem) {
    const Arrows arrows = tableOfArrows();
    ASSERT_FALSE(arrows.empty()) << "cmake/layers.txt is missing or empty";
    const fs::path root = TARNEL_SOURCE_DIR;
    std::string listed;
    for (const auto& line : wrongWayIncludes(arrows, root)) listed += "\n  " + line;
    EXPECT_TRUE(listed.empty()) << "includes against the folder arrows:" << listed;
    // A new folder needs its row, or the check above would wave it through.
    for (const auto& file : sourcesUnder(root)) {
        const std::string folder = rowOf(root, file);
        EXPECT_TRUE(arrows.count(folder)) << file.string() << ": " << folder << " has no row in cmake/layers.txt";
    }
}

TEST(IncludeBoundary, TheCheckCatchesAnIncludeAgainstTheArrows) {
    // A tiny tree: game stands on core, rope on game.
    std::istringstream table("# comment: ignored\nplatform/core:\ngame: platform/core\nrope: game\n");
    const Arrows arrows = readArrows(table);
    const fs::path root = fs::temp_directory_path() / ("tarnel-arrows-" + std::to_string(::getpid()));
    struct Case {
        const char* file;
        const char* include;
        bool wrong;
    };
    const Case cases[] = {
        {"src/rope/Rope.cpp", "platform/core/Engine.h", false},  // two floors down
        {"src/rope/Rope.cpp", "Neighbour.h", false},
        {"src/game/Stage.cpp", "rope/Rope.h", true},                    // upward
        {"src/platform/core/Engine.cpp", "game/Stage.h", true},         // upward from the ground
        {"tests/game/StageTests.cpp", "rope/RopeTestSupport.h", true},  // a test reaching up
        {"tests/rope/RopeTests.cpp", "game/GameTestSupport.h", false},
        {"tests/TestContext.h", "game/Registration.h", true},   // shared support sits on the ground
        {"src/shop/Shop.cpp", "platform/core/Engine.h", true},  // a folder with no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        fs::remove_all(root);
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "#include <string>\n#include \"" << c.include << "\"\n";
        const std::vector<std::string> found = wrongWayIncludes(arrows, root);
        EXPECT_EQ(found.size(), c.wrong ? 1u : 0u);
    }
    fs::remove_all(root);
}

TEST(IncludeBoundary, TheArrowsRunOneWay) {
    // No folder may reach itself through the table, or the libraries would
    // form a ring.
    const Arrows arrows = tableOfArrows();
    for (const auto& [start, beneath] : arrows) {
        std::vector<std::string> open(beneath.begin(), beneath.end());
        std::set<std::string> seen;
        while (!open.empty()) {
            std::string folder = open.back();
            open.pop_back();
            ASSERT_NE(folder, start) << start << " reaches itself";
            if (!seen.insert(folder).second) continue;
            auto next = arrows.find(folder);
            ASSERT_NE(next, arrows.end()) << folder << " has no row";
            open.insert(open.end(), next->second.begin(), next->second.end());
        }
    }
}
