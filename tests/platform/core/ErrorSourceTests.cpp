/*
 * Makes probes throw in Start on objects from a scene file, from a template and from code, then
 * compares the whole error log. The fixture writes both files into a temporary folder, and their
 * paths are the prefixes expected in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreProbes.h"

namespace fs = std::filesystem;

// A failure in a callback is logged led by the file its object came from.
class ErrorSource : public CoreTest {
protected:
    ErrorSource() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("tarnel-error-source-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        write("stage.json", R"({"scene": "Stage", "objects": [
            {"name": "Top", "components": [{"type": "Probe", "label": "top", "failIn": "Start"}],
             "children": [{"name": "Below", "components": [{"type": "Probe", "label": "below", "failIn": "Start"}]}]},
            {"name": "Holder"}]})");
        write("part.json", R"({"object": {"name": "Part",
            "components": [{"type": "Probe", "label": "part", "failIn": "Start"}]}})");
    }
    // Runs before the base class destroys its context, so the files go while the engine is still
    // alive.
    ~ErrorSource() override { fs::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name) << text;
        return path(name);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

TEST_F(ErrorSource, ACallbackFailureNamesTheFileItsObjectWasBuiltFrom) {
    context.engine->scenes().loadFileNow(path("stage.json"));
    Prefab part{context.engine->assets().loadTemplate(path("part.json"))};
    Instantiate(part, {0, 0, 0}, {0, 0, 0});
    Instantiate(part, {0, 0, 0}, {0, 0, 0}, &GameObject::Find("Holder")->transform());
    // Setting failIn after AddComponent is early enough, because Start waits for the frame run
    // below.
    GameObject::Create("Made").AddComponent<Probe>().failIn = "Start";
    context.run(1);

    const std::string stage = path("stage.json") + ": ";
    const std::string template_ = path("part.json") + ": ";
    // The prefix follows the file an object was built from, not its parent: the part under
    // 'Holder' keeps the template's path although 'Holder' came from the stage. An object made in
    // code has no prefix.
    EXPECT_EQ(context.errors(), (std::vector<std::string>{
                                    stage + "Probe.Start on 'Top': probe failure in Start",
                                    stage + "Probe.Start on 'Top/Below': probe failure in Start",
                                    template_ + "Probe.Start on 'Part': probe failure in Start",
                                    template_ + "Probe.Start on 'Holder/Part': probe failure in Start",
                                    "Probe.Start on 'Made': probe failure in Start",
                                }));
}
