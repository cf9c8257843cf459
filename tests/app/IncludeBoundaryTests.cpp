#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// SDL (and its image, mixer and ttf parts), Box2D, libcurl and SQLite, in
// any spelling that finds them: <SDL.h>, <SDL2/SDL_image.h>, "box2d/...".
const std::regex thirdPartyInclude(R"(^\s*#\s*include\s*[<"](SDL[^>"]*|SDL2/[^>"]*|box2d/[^>"]*|curl/[^>"]*|sqlite3\.h)[>"])");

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
