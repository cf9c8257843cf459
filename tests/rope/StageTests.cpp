// Every stage of the build list, played headless as in the game (loader,
// game manager, fade) with the solution stored beside it: the stored
// progress moves on. Without input the same stage is not won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestContext.h"
#include "TestNames.h"
#include "platform/services/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

constexpr int firstStageIndex = 3;
// Loader and fade before the stage scene is active, then time to land,
// run to the door and win after the last event of the solution.
constexpr int framesBeforeStage = 60;
constexpr float secondsAfterSolution = 5.0f;

std::string assets() { return TARNEL_DEFAULT_ASSETS; }

std::vector<std::string> stageScenes() {
    std::ifstream in(assets() + "/build.json");
    nlohmann::json build = nlohmann::json::parse(in);
    std::vector<std::string> all = build.at("scenes").get<std::vector<std::string>>();
    return {all.begin() + firstStageIndex, all.end()};
}

// A play stored beside the stage's scene: "solution", "lose" or "stars".
std::string playOf(const std::string& scene, const std::string& kind) {
    fs::path path = fs::path(assets()) / scene;
    return (path.parent_path() / (path.stem().string() + "." + kind + ".json")).string();
}

std::string solutionOf(const std::string& scene) { return playOf(scene, "solution"); }

float lastEventTime(const std::string& solution) {
    std::ifstream in(solution);
    nlohmann::json script = nlohmann::json::parse(in);
    float last = 0;
    for (const auto& event : script.at("events"))
        last = std::max(last, event.at("t").get<float>() + event.value("duration", 0.0f));
    return last;
}

struct Played {
    int storedLevel = 0;
    int furthest = 0;  // the stage select's furthest stage reached
    int stars = -1;    // the best kept for the stage played, -1: none
    std::string log;
    int status = -1;
    fs::path dataDir;
    int stage = 0;
};

// The progress the run left in its data directory, read through the store.
void readProgress(Played& run) {
    EngineOptions options = TestContext::headlessOptions();
    options.dataDir = run.dataDir.string();
    {
        TestContext reader(options);
        run.storedLevel = PlayerPrefs::GetInt("LastLevel", 0);
        run.furthest = PlayerPrefs::GetInt("FurthestLevel", 0);
        run.stars = PlayerPrefs::GetInt("Stars" + std::to_string(run.stage), -1);
    }
    fs::remove_all(run.dataDir);
}

// Plays stage `stage` headless in a fresh data directory (no engine of
// this process is touched, so two runs may go side by side).
Played play(int stage, const std::string& input, int frames) {
    fs::path dir =
        fs::temp_directory_path() /
        ("tarnel_stage_" + std::to_string(stage) + "_" +
         (input.empty() ? std::string("idle") : fs::path(input).stem().string()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + TARNEL_BINARY +
                          "' --headless --stage " + std::to_string(stage) + " --frames " + std::to_string(frames) +
                          " --data-dir '" + dir.string() + "' --log '" + (dir / "log.txt").string() + "'";
    if (!input.empty()) command += " --input '" + input + "'";
    command += " > '" + (dir / "out.txt").string() + "' 2>&1";
    Played run;
    run.status = std::system(command.c_str());
    std::ifstream log(dir / "log.txt");
    run.log.assign(std::istreambuf_iterator<char>(log), {});
    run.dataDir = dir;
    run.stage = stage;
    return run;
}

TEST(Stages, EveryStageHasItsSolutionBesideIt) {
    std::vector<std::string> stages = stageScenes();
    ASSERT_GE(stages.size(), 4u);
    for (const std::string& scene : stages)
        for (const char* kind : {"solution", "lose"})
            EXPECT_TRUE(fs::exists(playOf(scene, kind))) << scene << ": no " << kind << " play beside it";
}

// The flow loads a stage by its place in the build list, and by name where
// it asks for "Stage N": the two must agree.
TEST(Stages, EachStageIsNamedAfterItsPlace) {
    std::vector<std::string> stages = stageScenes();
    for (size_t i = 0; i < stages.size(); ++i) {
        std::ifstream in(fs::path(assets()) / stages[i]);
        EXPECT_EQ(nlohmann::json::parse(in).at("scene"), "Stage " + std::to_string(i + 1)) << stages[i];
    }
}

class Stage : public testing::TestWithParam<int> {};

TEST_P(Stage, IsWonWithItsSolutionAndItsStarPlayAndNotWithoutInput) {
    int stage = GetParam();
    std::string scene = stageScenes()[static_cast<size_t>(stage - 1)];
    std::string solution = solutionOf(scene);
    int frames = framesBeforeStage + static_cast<int>((lastEventTime(solution) + secondsAfterSolution) * 60.0f);

    // A stage's three-star play, once it has one, collects all three and wins.
    std::string starred = playOf(scene, "stars");
    bool hasStars = fs::exists(starred);
    int starFrames =
        hasStars ? framesBeforeStage + static_cast<int>((lastEventTime(starred) + secondsAfterSolution) * 60.0f) : 0;

    // The runs are independent processes; run them side by side.
    auto idleRun = std::async(std::launch::async, [&] { return play(stage, "", frames); });
    auto starRun =
        std::async(std::launch::async, [&] { return hasStars ? play(stage, starred, starFrames) : Played{}; });
    Played solved = play(stage, solution, frames);
    Played idle = idleRun.get();
    Played stars = starRun.get();
    readProgress(solved);
    readProgress(idle);
    if (hasStars) {
        readProgress(stars);
        EXPECT_EQ(stars.storedLevel, stage + 1) << starred << " did not win";
        EXPECT_EQ(stars.stars, 3) << starred << " did not collect the three stars";
    }
    EXPECT_EQ(solved.status, 0);
    EXPECT_NE(solved.log.find("Scene activated: " + std::to_string(stage + 2)), std::string::npos) << solved.log;
    EXPECT_EQ(solved.log.find("\tE\t"), std::string::npos) << solved.log;
    EXPECT_EQ(solved.storedLevel, stage + 1) << scene << " was not won with " << solution;
    int last = static_cast<int>(stageScenes().size());
    EXPECT_EQ(solved.furthest, std::min(stage + 1, last)) << "a win opens the next stage in the stage select";

    EXPECT_EQ(idle.status, 0);
    EXPECT_EQ(idle.storedLevel, stage) << scene << " was won without input";
}

std::string loseScriptOf(const std::string& scene) {
    fs::path path = fs::path(assets()) / scene;
    return (path.parent_path() / (path.stem().string() + ".lose.json")).string();
}

// A hazard stage played into its hazard: the character dies, the stage
// loads again at once and the stored progress stays where it was.
class HazardStage : public testing::TestWithParam<int> {};

TEST_P(HazardStage, IsLostByWalkingIntoItsHazardAndReloads) {
    int stage = GetParam();
    std::string scene = stageScenes()[static_cast<size_t>(stage - 1)];
    std::string script = loseScriptOf(scene);
    ASSERT_TRUE(fs::exists(script)) << scene << " has no lose script beside it";
    int frames = framesBeforeStage + static_cast<int>((lastEventTime(script) + secondsAfterSolution) * 60.0f);
    Played run = play(stage, script, frames);
    readProgress(run);
    EXPECT_EQ(run.status, 0);
    std::string activation = "Scene activated: " + std::to_string(stage + 2) + " ";
    size_t first = run.log.find(activation);
    ASSERT_NE(first, std::string::npos) << run.log;
    EXPECT_NE(run.log.find(activation, first + 1), std::string::npos) << scene << " did not reload:\n" << run.log;
    EXPECT_EQ(run.log.find("\tE\t"), std::string::npos) << run.log;
    EXPECT_EQ(run.storedLevel, stage) << scene << ": a loss keeps the progress";
}

// Every stage's wrong play loses it (a hazard kills him, or he is stuck,
// hanging from nothing or off screen) and the stage starts again, except
// the first, whose wrong play misses the rope and leaves him hanging.
std::vector<int> stagesLostByTheirWrongPlay() {
    std::vector<int> numbers;
    for (size_t i = 2; i <= stageScenes().size(); ++i) numbers.push_back(static_cast<int>(i));
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardStage, testing::ValuesIn(stagesLostByTheirWrongPlay()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

// The idea a stage teaches, shown by a play that ignores it and loses.
struct Misplay {
    int stage;
    const char* script;
};

class StageIdea : public testing::TestWithParam<Misplay> {};

TEST_P(StageIdea, IsNeededToWin) {
    const Misplay& m = GetParam();
    Played run = play(m.stage, TestContext::fixture(std::string("rope/") + m.script), framesBeforeStage + 12 * 60);
    readProgress(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.storedLevel, m.stage) << m.script << " should not win stage " << m.stage;
}

INSTANTIATE_TEST_SUITE_P(Misplays, StageIdea,
                         testing::Values(Misplay{2, "stage2_wrong_order.input.json"},
                                         Misplay{3, "stage3_character_first.input.json"}),
                         [](const testing::TestParamInfo<Misplay>& info) {
                             return testNameOf(
                                 std::string(info.param.script).substr(0, std::string(info.param.script).find('.')));
                         });

// Every stage has a wrong play beside it (a cut in the wrong order, at the
// wrong moment, or one that misses) that does not win it.
TEST_P(Stage, IsNotWonWithTheWrongPlayBesideIt) {
    int stage = GetParam();
    std::string scene = stageScenes()[static_cast<size_t>(stage - 1)];
    std::string script = loseScriptOf(scene);
    ASSERT_TRUE(fs::exists(script)) << scene << " has no wrong play beside it";
    int frames = framesBeforeStage + static_cast<int>((lastEventTime(script) + secondsAfterSolution) * 60.0f);
    Played run = play(stage, script, frames);
    readProgress(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log.find("\tE\t"), std::string::npos) << run.log;
    EXPECT_EQ(run.storedLevel, stage) << scene << " was won with " << script;
}

// Stages with more than one way through: the other way wins too.
class StageWay : public testing::TestWithParam<Misplay> {};

TEST_P(StageWay, AlsoWins) {
    const Misplay& m = GetParam();
    std::string script = TestContext::fixture(std::string("rope/") + m.script);
    Played run = play(m.stage, script,
                      framesBeforeStage + static_cast<int>((lastEventTime(script) + secondsAfterSolution) * 60.0f));
    readProgress(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.storedLevel, m.stage + 1) << m.script << " should win stage " << m.stage;
}

INSTANTIATE_TEST_SUITE_P(OtherWays, StageWay,
                         testing::Values(Misplay{19, "stage19_swing_over.input.json"},
                                         Misplay{27, "stage27_beat_the_reload.input.json"}),
                         [](const testing::TestParamInfo<Misplay>& info) {
                             return testNameOf(
                                 std::string(info.param.script).substr(0, std::string(info.param.script).find('.')));
                         });

// A cut piece tied to a crate comes down with it and folds over: it never
// stands on the crate like a pole. Stage 3's crate rope cut near its pin.
TEST(Stages, ACutPieceFoldsOverInsteadOfStandingOnItsCrate) {
    fs::path dir = fs::temp_directory_path() / ("tarnel_limp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "cut.json") << R"({"coordinates": "world", "events": [)"
                                    << R"({"t": 1.0, "swipe": [[-0.7, 3.4], [0.7, 3.4]], "duration": 0.15}]})";
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + TARNEL_BINARY +
                          "' --headless --stage 3 --frames " + std::to_string(framesBeforeStage + 6 * 60) +
                          " --data-dir '" + dir.string() + "' --input '" + (dir / "cut.json").string() + "' --dump '" +
                          (dir / "dump.json").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "dump.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    fs::remove_all(dir);
    float crateTop = 0, highest = -1e9f;
    int links = 0;
    for (const auto& object : dump.at("objects")) {
        std::string path = object.at("path");
        float y = object.at("position")[1];
        if (path == "Crate") crateTop = y + 0.55f;
        if (path.find("Cut Right/") != std::string::npos && object.at("tag") == "Chain") {
            highest = std::max(highest, y);
            ++links;
        }
    }
    ASSERT_GT(links, 4) << "the piece on the crate is still there";
    EXPECT_LT(crateTop, -2.5f) << "the crate has come down into the pit";
    EXPECT_LT(highest, crateTop + 0.5f) << "the piece stands upright on the crate";
}

std::vector<int> stageNumbers() {
    std::vector<int> numbers;
    for (size_t i = 1; i <= stageScenes().size(); ++i) numbers.push_back(static_cast<int>(i));
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(BuildList, Stage, testing::ValuesIn(stageNumbers()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace
