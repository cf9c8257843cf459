/*
 * Checks how data files are read, refused and written, using real files in a temporary folder. Bad
 * input goes through several readers, and the DataError they throw is compared by file, object,
 * field and reason. A second test makes atomic writes succeed and fail and then looks at what is
 * left in the folder. The last one hands text straight to parseDataText, so limits on nesting and
 * number size are tested without a reader in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/animation/Animator.h"
#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/ScriptedInput.h"
#include "platform/presentation/Sprite.h"

namespace fs = std::filesystem;

namespace {
// A temporary folder that is deleted with its contents when the test ends, even when an assertion
// returns early.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "tarnel-data-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique name over the X characters in pattern
        // itself, so pattern holds the real path afterwards. On failure path_ is empty.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder() {
        // The overload that takes an error code reports a failed removal there instead of throwing
        // out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned.
        std::ofstream(file) << text;
        return file;
    }
    std::string path() const { return path_; }
    // Names come in whatever order the file system gives, so sort them before comparing.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path_)) all.push_back(entry.path().filename().string());
        return all;
    }

private:
    std::string path_;
};
}  // namespace

// Every reader fails through the shared reader with one DataError that
// names the file, the place in it and the key, for a designer to find.
TEST(DataFile, EveryReaderNamesFileObjectAndField) {
    TestContext context;  // the sprite reader shares through the engine's cache
    Folder folder;
    using Read = void (*)(const std::string&);
    // Lambdas without captures convert to the one function pointer type, which lets readers with
    // different results share a table. The expected file is left empty in `where` because the full
    // path is known only once the folder exists.
    struct Case {
        const char* name;
        const char* text;
        Read read;
        DataLocation where;
        const char* reason;
    };
    // Controller and sprite errors carry the place inside the reason text, as in "state 0:
    // 'speed'", so their expected object and field are empty.
    const Case cases[] = {
        {"script.json",
         R"({"events": [{"t": 1, "down": [0, 0]}, {"t": "soon", "up": [0, 0]}]})",
         [](const std::string& path) { ScriptedInput::load(path); },
         {"", "event 1", ""},
         "'t': expected a number"},
        {"script2.json",
         R"({"events": [{"t": 1, "down": [0, 0], "hold": 2}]})",
         [](const std::string& path) { ScriptedInput::load(path); },
         {"", "event 0", ""},
         "unknown field 'hold'"},
        {"project.json",
         R"({"gravity": [0, "down"]})",
         [](const std::string& path) { ProjectSettings::load(path); },
         {"", "", "object", "", "gravity"},
         "expected a list of 2 numbers"},
        {"project2.json",
         R"({"collisionMatrix": {"Nowhere": []}})",
         [](const std::string& path) { ProjectSettings::load(path); },
         {"", "", "object", "", "collisionMatrix"},
         "unknown layer 'Nowhere'"},
        {"controller.json",
         R"({"states": [{"name": "Idle", "speed": "fast"}]})",
         [](const std::string& path) { AnimatorController::load(path); },
         {},
         "state 0: 'speed': expected a number"},
        {"sprite.json",
         R"({"shapes": [{"type": "box", "fill": "#fff"}]})",
         [](const std::string& path) { Sprite::Load(path); },
         {},
         "shape 0: 'fill': expected a colour"},
        {"broken.json",
         R"({"events": [)",
         [](const std::string& path) { ScriptedInput::load(path); },
         {},
         "malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string path = folder.write(c.name, c.text);
        try {
            c.read(path);
            // Records the failure and goes on, so one accepted file does not hide the remaining
            // cases.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DataError& error) {
            EXPECT_EQ(error.where().file, path) << error.what();
            EXPECT_EQ(error.where().object, c.where.object) << error.what();
            EXPECT_EQ(error.where().field, c.where.field) << error.what();
            // Only a part of the reason has to match, so a reader may add detail around it.
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << "the message starts with the file";
        }
    }
    // A file that cannot be opened must raise the same error type as bad contents, so callers need
    // a single handler.
    try {
        ScriptedInput::load(folder.path() + "/missing.json");
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const DataError& error) {
        EXPECT_EQ(error.reason(), "cannot be read");
    }
}

// The one atomic write: the new contents or the old, never a torn file, and
// no temporary file left behind either way.
TEST(DataFile, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    Folder folder;
    std::string target = folder.write("state.json", "old");
    ASSERT_TRUE(Files::writeAtomically(target, "new contents"));
    EXPECT_EQ(*Files::read(target), "new contents");

    std::string error;
    // A folder with the target's name cannot be replaced by a file, so the write fails at its
    // final step or before.
    fs::create_directory(folder.path() + "/taken");
    EXPECT_FALSE(Files::writeAtomically(folder.path() + "/taken", "x", &error)) << "a folder is in the way";
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    // Here the parent folder does not exist, so there is nowhere to put even a temporary file.
    EXPECT_FALSE(Files::writeAtomically(folder.path() + "/no/such/folder.json", "x", &error));
    EXPECT_EQ(*Files::read(target), "new contents");
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    // The whole listing is compared, so a leftover under any name would show up as an extra entry.
    EXPECT_EQ(names, (std::vector<std::string>{"state.json", "taken"})) << "no temporary file stays behind";
}

// What the shared reader refuses before any reader sees a value: each
// refusal names the file and, for a number out of range, the field that
// holds it (the innermost key, whatever closed before it).
TEST(DataFile, TextRefusalsNameTheFileAndTheField) {
    // Exactly at the limit: 200 opening brackets and their 200 closing ones. The first case below
    // wraps it in one more pair, making 201.
    const std::string deepest = std::string(200, '[') + std::string(200, ']');
    EXPECT_EQ(parseDataText(deepest, "t.json"), Json::parse(deepest)) << "200 levels are allowed";
    struct Case {
        std::string text;
        std::string field;
        std::string reason;
    };
    // A double ends near 1.8e308, so 1e400 does not fit. In the cases with both b and c, the
    // object holding b has closed before the bad number is met, so the field must be c and not the
    // last nested key. A number in a bare list has no key, and its field is empty.
    const Case cases[] = {
        {"[" + deepest + "]", "", "lists and objects nested deeper than 200 levels"},
        {"[1e400]", "", "the number 1e400 is beyond the range of a double"},
        {R"({"gravity": [0, -1e999]})", "gravity", "the number -1e999 is beyond the range of a double"},
        {R"([{"a": {"b": 1}}, {"c": [2, 1E+400]}])", "c", "the number 1E+400 is beyond the range of a double"},
        {R"({"a": {"b": 1}, "c": 1e999})", "c", "the number 1e999 is beyond the range of a double"},
        {R"({"events": [)", "", "malformed JSON: "},
        {"\xef\xbb\xbf[1] x", "", "malformed JSON: "},
    };
    for (const Case& c : cases) {
        try {
            // The name "t.json" is only a label for the error; no such file is opened.
            parseDataText(c.text, "t.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DataError& error) {
            EXPECT_EQ(error.where().file, "t.json") << error.what();
            EXPECT_EQ(error.where().field, c.field) << error.what();
            // Compares the beginning only, because the JSON parser's own details follow "malformed
            // JSON: ".
            EXPECT_EQ(error.reason().rfind(c.reason, 0), 0u) << error.what();
        }
    }
}
