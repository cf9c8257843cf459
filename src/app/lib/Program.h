// The tarnel program: command line, start scene and the frame loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Engine;

struct ProgramOptions {
    bool headless = false;
    std::string scene;
    std::optional<int> stage;
    long frames = 0;  // 0: until quit
    std::string input;
    std::string screenshot;
    std::string log;
    std::string dump;
    std::string dataDir;
    std::string assetsDir;
    std::string frameTimes;  // per-frame tick times; every frame is then drawn
    std::string trace;       // per-frame place of the character, for the stage tools
    bool adFill = false;     // headless: let the ad stand-ins fill their requests
    int screenWidth = 720;   // --size WxH: the screen in device pixels
    int screenHeight = 1280;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a message naming the bad option.
ProgramOptions parseCommandLine(const std::vector<std::string>& arguments);
std::string usage();
int runProgram(const ProgramOptions& options);
// The back key when no open panel takes it: from a stage (build index 3 or
// more) to the scene "Main Menu", anywhere else quit.
void installBackKeyFallback(Engine& engine);
int runTarnel(int argc, char** argv);
