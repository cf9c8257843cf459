/*
 * Checks how data files are read, refused and replaced on disk. The first test writes broken files
 * into a temporary folder, runs a reader on each and inspects the DataError that comes out. The
 * second drives Files::writeAtomically into success and failure and then lists the folder for
 * leftovers. The last holds parseDataText against Json::parse as the reference, comparing accepted
 * texts with sameJson and refused ones by their full message. Beyond the reference it also pins a
 * nesting limit of 200 levels and the refusal of numbers past the double range.
 */
#include <gtest/gtest.h>

#include <cmath>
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
// A temporary directory that lives as long as the object, so each test works on its own files and
// leaves none behind.
class Folder {
public:
    Folder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // `pattern` holds the real directory name only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "tarnel-data-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder() {
        // The overload with an error code keeps a failed clean-up from throwing out of the
        // destructor, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // reader can open the returned path at once and see all of the text.
        std::ofstream(file) << text;
        return file;
    }
    std::string path() const { return path_; }
    // The directory iterator promises no order, so a caller that compares the whole list has to
    // sort it first.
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
    // One broken file and the error it must cause. `read` is a plain function pointer, so the
    // lambdas in the table cannot capture anything. Of `where` only the object and the field are
    // compared; the expected file comes from the path written at run time, because the folder name
    // differs on each run.
    struct Case {
        const char* name;
        const char* text;
        Read read;
        DataLocation where;
        const char* reason;
    };
    // Places in a list count from zero: the bad 't' sits in the second event and is reported as
    // event 1. The controller and sprite rows expect an empty object and field, since there the
    // place is part of the reason text.
    const Case cases[] = {
        {"script.json", R"({"events": [{"t": 1, "down": [0, 0]}, {"t": "soon", "up": [0, 0]}]})",
         [](const std::string& path) { ScriptedInput::load(path); }, {"", "event 1", ""}, "'t': expected a number"},
        {"script2.json", R"({"events": [{"t": 1, "down": [0, 0], "hold": 2}]})",
         [](const std::string& path) { ScriptedInput::load(path); }, {"", "event 0", ""}, "unknown field 'hold'"},
        {"project.json", R"({"gravity": [0, "down"]})", [](const std::string& path) { ProjectSettings::load(path); },
         {"", "", "object", "", "gravity"}, "expected a list of 2 numbers"},
        {"project2.json", R"({"collisionMatrix": {"Nowhere": []}})",
         [](const std::string& path) { ProjectSettings::load(path); }, {"", "", "object", "", "collisionMatrix"},
         "unknown layer 'Nowhere'"},
        {"controller.json", R"({"states": [{"name": "Idle", "speed": "fast"}]})",
         [](const std::string& path) { AnimatorController::load(path); }, {}, "state 0: 'speed': expected a number"},
        {"sprite.json", R"({"shapes": [{"type": "box", "fill": "#fff"}]})",
         [](const std::string& path) { Sprite::Load(path); }, {}, "shape 0: 'fill': expected a colour"},
        {"broken.json", R"({"events": [)", [](const std::string& path) { ScriptedInput::load(path); }, {},
         "malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string path = folder.write(c.name, c.text);
        try {
            c.read(path);
            // ADD_FAILURE records the failure without leaving the loop, so one reader that accepts
            // bad data does not hide the results of the rows after it.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DataError& error) {
            EXPECT_EQ(error.where().file, path) << error.what();
            EXPECT_EQ(error.where().object, c.where.object) << error.what();
            EXPECT_EQ(error.where().field, c.where.field) << error.what();
            // The reason only has to contain the expected text, so a reader may add detail around
            // it, while file, object and field must match exactly.
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << "the message starts with the file";
        }
    }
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
    // A directory with the target's name makes the write fail at a path whose parent exists. The
    // next failing write has no parent folder at all, so the two cover different ways to fail.
    fs::create_directory(folder.path() + "/taken");
    EXPECT_FALSE(Files::writeAtomically(folder.path() + "/taken", "x", &error)) << "a folder is in the way";
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_FALSE(Files::writeAtomically(folder.path() + "/no/such/folder.json", "x", &error));
    // Neither failed write may have touched the file written earlier in the same folder.
    EXPECT_EQ(*Files::read(target), "new contents");
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"state.json", "taken"})) << "no temporary file stays behind";
}

namespace {
// Equal values of equal kinds all the way down (1, 1u and 1.0 compare equal
// as JSON, but a reader asking for an int or a list sees the difference).
bool sameJson(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameJson(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Both objects are walked in step, so the keys must also come in the same order. The size
        // check above keeps `ib` from running past its end.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameJson(ia.value(), ib.value())) return false;
        }
        return true;
    }
    // -0.0 == 0.0 is true, so without the sign bits a reader that dropped the minus would pass.
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}
}  // namespace

// Data text means what the JSON library makes of it, value for value and
// kind for kind, and fails as it does, with its message.
TEST(DataFile, TextReadsAsTheJsonLibraryReadsIt) {
    // The number rows sit on the edges where the kind changes: 18446744073709551615 is the largest
    // unsigned 64-bit value, and one more no longer fits an integer. The row with "b" twice checks
    // that a repeated key ends up as it does in the library.
    const std::string readable[] = {
        R"({"scene": "A", "objects": [{"name": "Rope 1", "position": [0.5, -2, 0]}]})",
        R"([0, -0, 7, -7, 1.5, -0.0, 1e3, 2E-2, 3.25e+1, 123456789012345678, 18446744073709551615])",
        R"([18446744073709551616, -9223372036854775808, -9223372036854775809, 1e-400, 0.1, 4.9e-324])",
        R"({"b": 1, "a": 2, "b": 3})",
        "{ \"a\" :\t[ ] ,\r\n\"b\" : { } }  \n",
        R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac\ud83d\ude00", "\u0000", "caf\u00c3\u00a9"])",
        "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f\"]",
        "true", "false", "null", "\"plain\"", "  42  ",
    };
    for (const std::string& text : readable) {
        Json expected = Json::parse(text);
        EXPECT_TRUE(sameJson(parseDataText(text, "t.json"), expected)) << text;
    }
    // The string built with an explicit length of 4 keeps its trailing zero byte; built from the
    // literal alone it would end at "[1]" and be valid.
    const std::string broken[] = {
        "", "   ", "{", "[1, 2", "[1,]", "{\"a\": 1,}", "{\"a\" 1}", "{a: 1}", "[01]", "[1.]", "[.5]", "[-]",
        "[1e]", "[+1]", "[tru]", "[nul]", "[True]", "[\"a\nb\"]", "[\"a", "[\"\\x\"]", "[\"\\u12\"]",
        "[\"\\ud83d\"]", "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]", "[\"\xc3\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]", "[\"\xff\"]", "[1] [2]", "[1] x", std::string("[1]\0", 4), "\xef\xbb\xbf[1]",
    };
    for (const std::string& text : broken) {
        std::string expected;
        // The library decides which branch applies. If it accepts the text, the values must agree
        // and the loop moves on; if it throws, its message becomes the tail of the one expected
        // from parseDataText.
        try {
            Json accepted = Json::parse(text);
            // The library takes a byte-order mark; so must we.
            EXPECT_TRUE(sameJson(parseDataText(text, "t.json"), accepted)) << text;
            continue;
        } catch (const Json::parse_error& error) {
            expected = std::string("t.json: malformed JSON: ") + error.what();
        }
        try {
            parseDataText(text, "t.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const DataError& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }
    // 200 opening brackets are the deepest text allowed, and wrapping them in one more list gives
    // the 201 levels that must be refused.
    std::string deepest = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(sameJson(parseDataText(deepest, "t.json"), Json::parse(deepest)));
    try {
        parseDataText("[" + deepest + "]", "t.json");
        ADD_FAILURE() << "201 levels were accepted";
    } catch (const DataError& error) {
        EXPECT_EQ(error.reason(), "lists and objects nested deeper than 200 levels");
    }
    // A number past the double range is refused, never read as infinity.
    EXPECT_THROW(parseDataText("[1e400]", "t.json"), std::exception);
}
