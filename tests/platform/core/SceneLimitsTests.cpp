/*
 * Writes small JSON scenes and templates to a temporary folder and loads them through the engine's
 * scene manager, to pin down two limits: 256 components on one object and 50,000 objects in one
 * scene. The string helpers nest into each other to build the texts, and a table pairs each set of
 * files with the words expected back. Cases on a limit must load; cases past it must throw an
 * AssetError that names the file at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreProbes.h"

namespace fs = std::filesystem;

namespace {
std::string components(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += std::string(i ? ", " : "") + R"({"type": "KeepProbe"})";
    return list + "]";
}

// Names run C0, C1 and so on. With a prefab given, each entry becomes an instance of that file and
// brings the template's objects along, so a short text can stand for thousands of objects.
std::string children(int count, const std::string& prefab = "") {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        list += std::string(i ? ", " : "") + R"({"name": "C)" + std::to_string(i) + "\"";
        if (!prefab.empty()) list += R"(, "prefab": "./)" + prefab + "\"";
        list += "}";
    }
    return list + "]";
}

// The rest is pasted straight after the name, so it has to be empty or begin with a comma.
std::string object(const std::string& name, const std::string& rest) {
    return R"({"name": ")" + name + "\"" + rest + "}";
}

std::string scene(const std::string& objects) { return R"({"scene": "Big", "objects": [)" + objects + "]}"; }
std::string prefab(const std::string& root) { return R"({"object": )" + root + "}"; }

struct Case {
    const char* what;
    // Templates are listed before the scene because the test loads whichever file it wrote last.
    std::vector<std::pair<std::string, std::string>> files;  // the last one is the scene loaded
    // Looked for inside the error text, so a folder path in front of the file name doesn't matter.
    std::string says;                                        // "(loaded)" when it loads
};
}  // namespace

class SceneLimits : public CoreTest {};

TEST_F(SceneLimits, AFileOfTooManyComponentsOnAnObjectOrTooManyObjectsIsRefusedNamed) {
    const std::string kilo = prefab(object("Kilo", R"(, "children": )" + children(999)));  // 1,000 objects
    // An instance and its template's root count as one object: 50 entries of kilo.json make 50 x
    // 1,000 = 50,000 and load, while 51 make 51,000. Each ten.json holds 1 + 10 x 1,000 = 10,001
    // objects, so six of them make 60,006. Components add up across the two files as well: 200 on
    // the root and 57 on the instance give 257.
    const std::vector<Case> cases = {
        {"256 components on an object",
         {{"s.json", scene(object("Heavy", ", \"components\": " + components(256)))}},
         "(loaded)"},
        {"257 components on an object",
         {{"s.json", scene(object("Heavy", ", \"components\": " + components(257)))}},
         "s.json: object 'Heavy': 257 components; at most 256 are allowed on one object"},
        {"a child's components",
         {{"s.json",
           scene(object("Top", R"(, "children": [)" + object("Heavy", ", \"components\": " + components(300)) + "]"))}},
         "s.json: object 'Top/Heavy': 300 components"},
        {"an instance's own and its template root's components together",
         {{"part.json", prefab(object("Part", ", \"components\": " + components(200)))},
          {"s.json", scene(object("Placed", R"(, "prefab": "./part.json", "components": )" + components(57)))}},
         "s.json: object 'Placed': 257 components"},
        {"a template of too many components, named in the scene's error",
         {{"part.json", prefab(object("Part", ", \"components\": " + components(257)))},
          {"s.json", scene(object("Placed", R"(, "prefab": "./part.json")"))}},
         "part.json: object 'Part': 257 components"},
        {"50,001 children",
         {{"s.json", scene(object("Crowd", R"(, "children": )" + children(50001)))}},
         "s.json: more than 50000 objects (children and templates' objects included)"},
        {"50 copies of a template of 1,000 objects",
         {{"kilo.json", kilo}, {"s.json", children(50, "kilo.json")}},
         "(loaded)"},
        {"51 copies of it", {{"kilo.json", kilo}, {"s.json", children(51, "kilo.json")}}, "s.json: more than 50000"},
        {"templates inside templates multiply",
         {{"kilo.json", kilo},
          {"ten.json", prefab(object("Ten", R"(, "children": )" + children(10, "kilo.json")))},
          {"s.json", children(6, "ten.json")}},
         "s.json: more than 50000"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder a case: templates are read once per path and kept.
        fs::path folder = fs::temp_directory_path() /
                          ("tarnel-scene-limits-" + std::to_string(::getpid()) + "-" + std::to_string(index++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string file;
        for (const auto& [name, text] : c.files) {
            file = (folder / name).string();
            // A bare list is a scene's objects.
            std::ofstream(file) << (text.front() == '[' ? scene(text.substr(1, text.size() - 2)) : text);
        }
        // Keeps this value only if the load throws nothing, so the one search below serves both
        // outcomes.
        std::string said = "(loaded)";
        try {
            context.engine->scenes().loadFileNow(file);
        } catch (const AssetError& error) {
            said = error.what();
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        fs::remove_all(folder);
    }
}
