/*
 * Loads a wired scene, dumps the engine's state as JSON and checks how component fields and
 * references appear in it, then destroys a referenced object and checks a second dump. Objects are
 * looked up in the dump by path.
 */
#include <gtest/gtest.h>

#include "platform/core/CoreProbes.h"
#include "platform/core/StateDump.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
// Returns a reference into the dump, valid only until that dump is reassigned or destroyed.
const nlohmann::ordered_json& objectAt(const nlohmann::ordered_json& dump, const std::string& path) {
    for (const auto& object : dump["objects"]) {
        if (object["path"] == path) return object;
    }
    // Static, so the reference outlives the call. ADD_FAILURE does not end the test, so something
    // must be returned.
    static const nlohmann::ordered_json none;
    ADD_FAILURE() << "no object " << path << " in the dump";
    return none;
}
}  // namespace

class StateDumps : public CoreTest {};

// Each component's registered fields sit beside its name, in the same
// order: references as their target's path, enums by name, and empty
// references as null once their target is gone.
TEST_F(StateDumps, ComponentsShowTheirFieldValues) {
    context.engine->scenes().loadFileNow(TestContext::fixture("core/scenes/wired.json"));
    GameObject& body = GameObject::Create("Body");
    body.AddComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);

    auto dump = dumpState(*context.engine);
    const auto& b = objectAt(dump, "B");
    ASSERT_EQ(b["components"].dump(), R"(["Probe","Marker"])") << "the list of names stays for older readers";
    ASSERT_EQ(b["fields"].size(), 2u);
    const auto& probe = b["fields"][0];
    EXPECT_EQ(probe["enabled"], false);
    EXPECT_EQ(probe["label"], "b");
    EXPECT_EQ(probe["other"], "A/A1");
    EXPECT_EQ(probe["otherProbe"], "A/Probe");
    const auto& marker = b["fields"][1];
    EXPECT_FALSE(marker.contains("enabled")) << "a plain component has no enabled flag";
    EXPECT_EQ(marker["value"], 7);
    EXPECT_EQ(marker["probe"], "A/Probe");
    EXPECT_EQ(marker["target"], "B/Probe") << "a contract reference names the component";
    EXPECT_EQ(marker["targets"].dump(), R"(["A","A/A1",null])");
    EXPECT_TRUE(marker["prefab"].is_null());
    const auto& rigidbody = objectAt(dump, "Body")["fields"][0];
    EXPECT_EQ(rigidbody["bodyType"], "Kinematic");
    EXPECT_EQ(rigidbody["isSimulated"], true) << "state shown beside the fields";

    // Reached through the probe's own reference, the very one expected to become null.
    Destroy(GameObject::Find("B")->GetComponent<Probe>()->other.get());  // A1, inactive, so not found by name
    // Destroying an object takes effect at the end of a frame, so one must run first.
    context.run(1);
    dump = dumpState(*context.engine);
    // Looked up afresh, because the references taken above pointed into the dump just replaced.
    const auto& after = objectAt(dump, "B")["fields"];
    EXPECT_TRUE(after[0]["other"].is_null());
    EXPECT_EQ(after[1]["targets"].dump(), R"(["A",null,null])");
}
