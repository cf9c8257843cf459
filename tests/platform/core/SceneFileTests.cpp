#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "CoreProbes.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {
// A folder of its own for files a test writes, removed afterwards. Made
// fresh by mkdtemp: the same test running at once in another build (another
// worktree's make test) must not clear it mid-run.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tarnel-core-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the test");
        path_ = pattern;
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = (path_ / name).string();
        std::ofstream(file) << text;
        return file;
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// Turns a load into a string: the message of the AssetError, or a fixed text when the load
// succeeds, so that an unexpected success fails the comparison. Exceptions of other types pass
// through and fail the test.
std::string loadError(Engine& engine, const std::string& file) {
    try {
        engine.scenes().loadFileNow(file);
    } catch (const AssetError& error) {
        return error.what();
    }
    return "(loaded)";
}
}  // namespace

class SceneFiles : public CoreTest {};

TEST_F(SceneFiles, ASceneFileBuildsObjectsFieldsAndReferences) {
    context.engine->scenes().loadFileNow(TestContext::fixture("core/scenes/wired.json"));
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Wired");

    GameObject* a = GameObject::Find("A");
    GameObject* b = GameObject::Find("B");
    // An ASSERT, because both pointers are dereferenced from here on.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), LayerMask::NameToLayer("UI"));
    EXPECT_EQ(b->tag(), "Untagged");
    EXPECT_FLOAT_EQ(a->GetComponent<Probe>()->speed, 2.5f);
    EXPECT_EQ(a->transform().localScale(), (Vector3{2, 2, 1})) << "a 2D scale leaves z at 1";

    // Fetched through its parent, since an inactive object is not found by name.
    GameObject& a1 = a->transform().GetChild(0).gameObject();
    EXPECT_FALSE(a1.activeSelf());
    Vector3 world = a1.transform().position();  // (1, 2) + turned 90 and doubled (1, 0)
    // Doubling (1, 0) gives (2, 0), the quarter turn makes that (0, 2), and adding (1, 2) gives
    // (1, 4). The tolerance is for rounding in the rotation.
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.y, 4, 1e-5);
    EXPECT_NEAR(world.z, 3, 1e-5);

    Probe* bProbe = b->GetComponent<Probe>();
    Marker* marker = b->GetComponent<Marker>();
    EXPECT_FALSE(bProbe->enabled());
    EXPECT_EQ(bProbe->other.get(), &a1);
    EXPECT_EQ(marker->value, 7);
    EXPECT_EQ(marker->probe.get(), a->GetComponent<Probe>());
    // The cast matters: the IProbeTarget part of a Probe need not start at the same address as the
    // Probe, so the pointer has to be converted before the comparison.
    EXPECT_EQ(marker->target.get(), static_cast<IProbeTarget*>(bProbe)) << "a contract reference";
    ASSERT_EQ(marker->targets.size(), 3u);
    EXPECT_EQ(marker->targets[1].get(), &a1);
    // An empty entry keeps its place in the list, which is why the size is 3 and not 2.
    EXPECT_FALSE(marker->targets[2]);

    // Every field of the file is set before the first Awake; an inactive
    // object does not wake and a disabled behaviour gets no OnEnable.
    EXPECT_EQ(journal(), (Lines{"0 a.Awake", "0 a sees b", "0 a.OnEnable", "0 b.Awake", "0 b sees a"}));
}

// Each broken file is rejected with one error naming file, object and field,
// and the scene that was loaded stays as it was.
TEST_F(SceneFiles, BrokenFilesAreRejectedWithTheirExactLocation) {
    ScratchFolder folder;
    folder.write("template.json", R"({"object": {"name": "Root", "components": [{"type": "Probe"}]}})");
    folder.write("cycle.json", R"({"object": {"name": "Loop", "children": [{"prefab": "./cycle.json"}]}})");
    folder.write("broken_template.json", R"({"object": {"name": "Root", "components": [{"type": "Probe", "x": 1}]}})");
    const std::string here = folder.path() + "/";
    const std::string objectsA = R"({"scene": "S", "objects": [{"name": "A", "id": "a", )";
    const std::string withQ = R"({"id": "q", "name": "Q", "components": [{"type": "QuietProbe"}]}, )";

    struct Case {
        const char* name;
        std::string text;
        std::string error;  // after "<file>: "
    };
    const std::vector<Case> cases = {
        {"no_scene_name", R"({"objects": []})", "'scene': expected the scene's name"},
        {"objects_not_a_list", R"({"scene": "S", "objects": {}})", "'objects': expected a list"},
        {"unknown_object_key", objectsA + R"("colour": 1}]})", "object 'A': unknown key 'colour'"},
        {"bad_layer", objectsA + R"("layer": "Nowhere"}]})", "object 'A': 'layer': unknown layer 'Nowhere'"},
        {"bad_position", objectsA + R"("position": [1]}]})",
         "object 'A': 'position': expected a list of 2 or 3 numbers, got [1]"},
        {"active_not_bool", objectsA + R"("active": "yes"}]})", "object 'A': 'active': expected a bool, got \"yes\""},
        {"unknown_type", objectsA + R"("children": [{"name": "Leaf", "components": [{"type": "Nope"}]}]}]})",
         "object 'A/Leaf': unknown component type 'Nope'"},
        {"unnamed_child", objectsA + R"("children": [{"components": [{"type": "Nope"}]}]}]})",
         "object 'A/(child 0)': unknown component type 'Nope'"},
        {"unknown_field", objectsA + R"("components": [{"type": "Probe", "sped": 1}]}]})",
         "object 'A': component Probe: field 'sped': unknown field"},
        {"wrong_value_type",
         objectsA + R"("children": [{"name": "Leaf", "components": [{"type": "Probe", "speed": "fast"}]}]}]})",
         "object 'A/Leaf': component Probe: field 'speed': expected a number, got \"fast\""},
        {"missing_id", objectsA + R"("components": [{"type": "Probe", "other": "#ghost"}]}]})",
         "object 'A': component Probe: field 'other': no object with id 'ghost' in this file"},
        {"not_a_reference", objectsA + R"("components": [{"type": "Probe", "other": "a"}]}]})",
         "object 'A': component Probe: field 'other': expected a reference \"#id\" or \"#id/Type\", got \"a\""},
        {"reference_without_the_component",
         R"({"scene": "S", "objects": [)" + withQ +
             R"({"name": "A", "components": [{"type": "Marker", "probe": "#q"}]}]})",
         "object 'A': component Marker: field 'probe': object '#q' has no Probe"},
        {"reference_without_the_contract",
         R"({"scene": "S", "objects": [)" + withQ +
             R"({"name": "A", "components": [{"type": "Marker", "target": "#q"}]}]})",
         "object 'A': component Marker: field 'target': object '#q' has no IProbeTarget"},
        {"named_component_missing",
         R"({"scene": "S", "objects": [)" + withQ +
             R"({"name": "A", "components": [{"type": "Marker", "probe": "#q/Marker"}]}]})",
         "object 'A': component Marker: field 'probe': object '#q' has no component Marker"},
        {"named_component_of_another_type",
         R"({"scene": "S", "objects": [)" + withQ +
             R"({"name": "A", "components": [{"type": "Marker", "probe": "#q/QuietProbe"}]}]})",
         "object 'A': component Marker: field 'probe': '#q/QuietProbe' is not a Probe"},
        {"bad_list_item", objectsA + R"("components": [{"type": "Marker", "targets": ["#a", 3]}]}]})",
         "object 'A': component Marker: field 'targets': item 1: expected a reference \"#id\" or \"#id/Type\", got 3"},
        {"duplicate_id", R"({"scene": "S", "objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
         "object 'B': duplicate id 'x'"},
        {"missing_template", objectsA + R"("prefab": "./nope.json"}]})",
         "object 'A': 'prefab': " + here + "nope.json: cannot be read"},
        {"uses_a_broken_template", objectsA + R"("prefab": "./broken_template.json"}]})",
         "object 'A': 'prefab': " + here +
             "broken_template.json: object 'Root': component Probe: field 'x': unknown field"},
        {"template_in_itself", objectsA + R"("prefab": "./cycle.json"}]})",
         "object 'A': 'prefab': " + here + "cycle.json: object 'Loop/(child 0)': 'prefab': " + here +
             "cycle.json: template includes itself"},
        {"override_of_a_missing_component", objectsA + R"("prefab": "./template.json", "overrides": {"Marker": {}}}]})",
         "object 'A': override for component Marker that the template root does not have"},
        {"override_with_a_bad_value",
         objectsA + R"("prefab": "./template.json", "overrides": {"Probe": {"speed": true}}}]})",
         "object 'A': component Probe: field 'speed': expected a number, got true"},
        {"template_field_with_a_bad_path",
         objectsA + R"("components": [{"type": "Marker", "prefab": "./gone.json"}]}]})",
         "object 'A': component Marker: field 'prefab': template ./gone.json failed: " + here +
             "gone.json: cannot be read"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = folder.write(std::string(c.name) + ".json", c.text);
        EXPECT_EQ(loadError(*context.engine, file), file + ": " + c.error);
        EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Empty");
    }
    std::string malformed = folder.write("malformed.json", R"({"scene": "S", "objects": [})");
    EXPECT_EQ(loadError(*context.engine, malformed).rfind(malformed + ": malformed JSON: ", 0), 0u);
    EXPECT_TRUE(journal().empty()) << "no bad file woke anything";
}

TEST_F(SceneFiles, TemplateInstancesTakeTheirOwnKeysAndOverrides) {
    context.engine->scenes().loadFileNow(TestContext::fixture("core/templates/instances.json"));
    GameObject* first = GameObject::Find("First Pair");
    Probe* watcher = GameObject::Find("Watcher")->GetComponent<Probe>();
    ASSERT_TRUE(first && watcher);
    EXPECT_EQ(watcher->other.get(), first) << "a scene object refers to an instance by its id";
    EXPECT_EQ(first->tag(), "Chain") << "keys the instance leaves out come from the template";

    auto roots = context.engine->scenes().roots();
    ASSERT_EQ(roots.size(), 3u);
    // Taken by its position among the roots, since it carries the name "Pair" and not one of its
    // own. The index depends on the order of the objects in the scene file.
    GameObject& second = *roots[2];
    EXPECT_EQ(second.name(), "Pair");

    Marker* firstMarker = first->GetComponent<Marker>();
    Marker* secondMarker = second.GetComponent<Marker>();
    EXPECT_EQ(firstMarker->value, 9);
    EXPECT_EQ(firstMarker->probe.get(), watcher) << "an override refers to the scene's ids";
    // The first instance overrides this field with 9; the second shows that the override did not
    // reach the shared template.
    EXPECT_EQ(secondMarker->value, 1);
    // Without an override the reference leads to the Probe on the instance's own child, not to the
    // one in the first instance.
    EXPECT_EQ(secondMarker->probe.get(), second.transform().GetChild(0).gameObject().GetComponent<Probe>());
    EXPECT_EQ(firstMarker->targets[0].get(), first) << "template references stay inside their copy";
    EXPECT_NEAR(second.transform().GetChild(0).position().x, -5, 1e-5);
    EXPECT_NEAR(second.transform().GetChild(0).position().y, 1, 1e-5);
}

TEST_F(SceneFiles, InstantiatingATemplateRemapsItsReferencesToTheCopy) {
    Prefab pair{context.engine->assets().loadTemplate(TestContext::fixture("core/templates/pair.json"))};
    GameObject& parent = GameObject::Create("Parent");
    // The offset tells world space from local space: an instance placed at world x 3 under this
    // parent has to end up at local x -7.
    parent.transform().setLocalPosition({10, 0, 0});

    GameObject& one = Instantiate(pair, {1, 2, 0}, {0, 0, 0});
    GameObject& two = Instantiate(pair, {3, 4, 0}, {0, 0, 0}, &parent.transform());
    // Both copies are checked, because the second would point into the first, or into the
    // template, if remapping changed the shared data.
    for (GameObject* copy : {&one, &two}) {
        Marker* marker = copy->GetComponent<Marker>();
        GameObject& inner = copy->transform().GetChild(0).gameObject();
        EXPECT_EQ(marker->probe.get(), inner.GetComponent<Probe>());
        EXPECT_EQ(marker->targets[0].get(), copy);
        EXPECT_EQ(marker->targets[1].get(), &inner);
        EXPECT_EQ(inner.GetComponent<Probe>()->other.get(), copy);
    }
    EXPECT_EQ(two.parent(), &parent);
    EXPECT_NEAR(two.transform().position().x, 3, 1e-5) << "the position is in world space";
    // The copy is at y 4 and its child 1 above it.
    EXPECT_NEAR(two.transform().GetChild(0).position().y, 5, 1e-5);
    // No frame has run, so two lines mean one Awake for each Instantiate call, made before it
    // returned.
    EXPECT_EQ(linesWith("inner.Awake").size(), 2u) << "Awake ran inside Instantiate";

    // "./leaf.json" in the template is found beside the template.
    Marker* marker = one.GetComponent<Marker>();
    ASSERT_TRUE(marker->prefab);
    // The typed form returns the component of the new copy instead of its object, so the name is
    // read through gameObject() below.
    QuietProbe* leaf = Instantiate<QuietProbe>(marker->prefab, {0, 0, 0}, {0, 0, 0});
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->gameObject().name(), "Leaf");
    EXPECT_EQ(leaf->label, "leaf");
}

TEST_F(SceneFiles, AnEmptyTemplateReferenceIsAConfigurationError) {
    // An empty Prefab throws instead of returning a null object, so a caller cannot carry on
    // unaware.
    EXPECT_THROW(Instantiate(Prefab{}), EmptyReference);
}
