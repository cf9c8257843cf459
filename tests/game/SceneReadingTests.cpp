// Scene files read the quick way (straight from the text into their
// description) and the ordinary way (through a JSON tree) must describe
// every scene alike. A copy that starts with a byte-order mark takes the
// ordinary way, so each scene is read both ways and compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/core/AssetDescriptions.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {
void expectSame(const ObjectDescription& quick, const ObjectDescription& ordinary) {
    SCOPED_TRACE(ordinary.label);
    EXPECT_EQ(quick.label, ordinary.label);
    EXPECT_EQ(quick.id, ordinary.id);
    EXPECT_EQ(quick.name, ordinary.name);
    EXPECT_EQ(quick.tag, ordinary.tag);
    EXPECT_EQ(quick.layer, ordinary.layer);
    EXPECT_EQ(quick.active, ordinary.active);
    EXPECT_EQ(quick.position, ordinary.position);
    EXPECT_EQ(quick.rotation, ordinary.rotation);
    EXPECT_EQ(quick.scale, ordinary.scale);
    EXPECT_EQ(quick.prefab, ordinary.prefab);
    EXPECT_EQ(quick.overrides.dump(), ordinary.overrides.dump());
    ASSERT_EQ(quick.components.size(), ordinary.components.size());
    for (size_t i = 0; i < quick.components.size(); ++i) {
        EXPECT_EQ(quick.components[i].type, ordinary.components[i].type);
        EXPECT_EQ(quick.components[i].fields.dump(), ordinary.components[i].fields.dump());
    }
    ASSERT_EQ(quick.children.size(), ordinary.children.size());
    for (size_t i = 0; i < quick.children.size(); ++i) expectSame(quick.children[i], ordinary.children[i]);
}

void expectBothWaysAlike(Engine& engine, const std::string& text, const std::string& folder) {
    std::string plain = folder + "/plain.json", marked = folder + "/marked.json";
    ASSERT_TRUE(Files::writeAtomically(plain, text));
    ASSERT_TRUE(Files::writeAtomically(marked, "\xef\xbb\xbf" + text));
    auto quick = engine.assets().loadScene(plain);
    auto ordinary = engine.assets().loadScene(marked);
    EXPECT_EQ(quick->name, ordinary->name);
    EXPECT_EQ(quick->file.ids.size(), ordinary->file.ids.size());
    ASSERT_EQ(quick->objects.size(), ordinary->objects.size());
    for (size_t i = 0; i < quick->objects.size(); ++i) expectSame(quick->objects[i], ordinary->objects[i]);
}
}  // namespace

TEST(SceneReading, BothWaysDescribeEveryShippedSceneAlike) {
    TestContext context;
    std::string folder = context.engine->options().dataDir;
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(context.engine->assetPath("scenes"))) {
        std::string name = entry.path().filename().string();
        if (name.find(".solution.") != std::string::npos || name.find(".lose.") != std::string::npos) continue;
        SCOPED_TRACE(name);
        expectBothWaysAlike(*context.engine, *Files::read(entry.path().string()), folder);
        ++scenes;
    }
    EXPECT_GT(scenes, 30) << "the shipped scenes were found";
}

// What shipped scenes may not show: keys in any order (children before the
// name their labels take), unnamed objects, a repeated field, keys the
// scene reader passes over, a 2D scale.
TEST(SceneReading, BothWaysTakeTheUnusualCornersOfTheFormatAlike) {
    TestContext context;
    const char* text = R"({"objects": [
        {"children": [{"position": [1, 2]}, {"id": "inner", "children": [{}]}], "name": "Outer", "scale": [2, 3]},
        {"id": "", "children": [{"name": ""}]},
        {"components": [{"mass": 1, "type": "Rigidbody2D", "mass": 2.5}, {"type": "BoxCollider2D", "size": [1, 1]}],
         "active": false, "tag": "Player", "layer": "Default"},
        {"prefab": "prefabs/stage_tip.json", "overrides": {"StageTip": {"text": "Hello"}}, "rotation": [0, 0, 90]}
      ], "comment": {"any": ["thing", 1]}, "scene": "Corners"})";
    expectBothWaysAlike(*context.engine, text, context.engine->options().dataDir);
}
