#include "app/lib/Program.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include <time.h>

#include "app/lib/Registration.h"
#include "game/LevelsDATA.h"
#include "game/Progress.h"
#include "game/StageOrder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ProjectConstants.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/StateDump.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/AdOverlayLayer.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/RegisterServices.h"

namespace {
long parseNumber(const std::string& option, const std::string& text, long minimum,
                 long maximum = std::numeric_limits<long>::max()) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::out_of_range&) {
        value = text.front() == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || value < minimum)
        throw std::invalid_argument(option + " expects a whole number of at least " + std::to_string(minimum) +
                                    ", got '" + text + "'");
    if (value > maximum)
        throw std::invalid_argument(option + " expects a whole number of at most " + std::to_string(maximum) +
                                    ", got '" + text + "'");
    return value;
}

long long threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Ctrl-C or a polite kill ends the run at the next frame, with its dump and
// screenshot written as at a normal end.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Files named on the command line are read whole: each must be a plain file
// of a sane size (a folder, a pipe or /dev/zero would fail late or never).
constexpr std::uintmax_t maxInputScriptBytes = 16u << 20;

void requirePlainFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return;  // the reader says it cannot be read
    if (std::filesystem::is_directory(status)) throw std::runtime_error(path + ": is a folder, not " + what);
    if (!std::filesystem::is_regular_file(status)) throw std::runtime_error(path + ": is not a plain file");
    if (maxBytes && std::filesystem::file_size(path, error) > maxBytes)
        throw std::runtime_error(path + ": is larger than " + std::to_string(maxBytes) + " bytes");
}

// Opening a pipe for writing waits for a reader; one without a reader
// would hold the start for ever.
bool logIsWritableWithoutWaiting(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_fifo(path, error)) return true;
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A headless run without --data-dir keeps its store in a fresh folder that
// goes at exit, so a replay never touches the player's saved progress.
class TemporaryDataDir {
public:
    std::string make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-run-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
        path_ = pattern;
        return path_;
    }
    ~TemporaryDataDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

}  // namespace

// The menu's exit panel, once it joins the back key, asks before this quits.
// Stages and the screens opened from the menu (the wardrobe, outside the
// build list) go back to the menu.
void installBackKeyFallback(Engine& engine) {
    engine.backKey().setFallback([&engine] {
        Scene* active = engine.scenes().activeScene();
        if (active && (active->buildIndex() >= BuildIndex::firstStage || active->buildIndex() < 0)) {
            engine.scenes().LoadScene("Main Menu");
        } else {
            engine.quit();
        }
    });
}

namespace {

// A start-up failure: a clear line on standard error, and the same text in
// the --log file when there is one. Both get it cleaned the same way: a
// scene file's control characters must not reach the terminal either.
int startFailure(Engine* engine, const std::string& message) {
    std::cerr << "tarnel: " << LogText::clean(message) << "\n";
    if (engine) {
        engine->log().setEcho(false);
        engine->log().write(Log::Level::Error, message);
    }
    return 1;
}
}  // namespace

namespace {
// "WxH" in device pixels; a side from 100 to 4096.
void parseSize(const std::string& text, ProgramOptions& options) {
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        throw std::invalid_argument("--size expects WxH, such as 1080x2340, got '" + text + "'");
    options.screenWidth = static_cast<int>(parseNumber("--size", text.substr(0, cross), 100, 4096));
    options.screenHeight = static_cast<int>(parseNumber("--size", text.substr(cross + 1), 100, 4096));
}

// What a window run says when there is nothing to open a window on.
std::string missingDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string what = (x11 && *x11) || (wayland && *wayland)
                           ? "the display named by DISPLAY/WAYLAND_DISPLAY cannot be opened"
                           : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return what + "; to run without a window use --headless, e.g. tarnel --headless --frames 300 --screenshot shot.png";
}
}  // namespace

std::string usage() {
    return "usage: tarnel [--headless] [--scene FILE | --stage N] [--frames N] [--input FILE]\n"
           "              [--screenshot FILE] [--log FILE] [--dump FILE] [--data-dir DIR] [--assets DIR]\n"
           "              [--ad-fill] [--frame-times FILE] [--trace FILE] [--size WxH] [--version]\n"
           "Headless runs get no ads (every request fails to load) unless --ad-fill is given.\n"
           "--size sets the screen in pixels (default 720x1280): the picture headless, the window's first shape.\n"
           "--frame-times writes a line a frame: number, microseconds, active build index, CPU microseconds\n"
           "a headless run then draws every frame.\n"
           "--trace writes a line a frame: number, active build index, and x y of the character if there is one.\n";
}

ProgramOptions parseCommandLine(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0)
                throw std::invalid_argument(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--headless") options.headless = true;
        else if (option == "--scene") options.scene = value();
        else if (option == "--stage")
            options.stage = static_cast<int>(parseNumber(option, value(), 1, std::numeric_limits<int>::max()));
        else if (option == "--frames") options.frames = parseNumber(option, value(), 1);
        else if (option == "--input") options.input = value();
        else if (option == "--screenshot") options.screenshot = value();
        else if (option == "--log") options.log = value();
        else if (option == "--dump") options.dump = value();
        else if (option == "--data-dir") options.dataDir = value();
        else if (option == "--assets") options.assetsDir = value();
        else if (option == "--ad-fill") options.adFill = true;
        else if (option == "--frame-times") options.frameTimes = value();
        else if (option == "--trace") options.trace = value();
        else if (option == "--size") parseSize(value(), options);
        else if (option == "--help" || option == "-h") options.help = true;
        else if (option == "--version") options.version = true;
        else throw std::invalid_argument("unknown option '" + option + "'");
    }
    if (!options.scene.empty() && options.stage)
        throw std::invalid_argument("--scene and --stage cannot be used together");
    return options;
}

namespace {

std::unique_ptr<Engine> makeEngine(const ProgramOptions& options, TemporaryDataDir& temporaryData) {
    EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.assetsDir = options.assetsDir;
    engineOptions.dataDir = options.dataDir;
    engineOptions.screenWidth = options.screenWidth;
    engineOptions.screenHeight = options.screenHeight;
    if (options.headless && engineOptions.dataDir.empty()) engineOptions.dataDir = temporaryData.make();
    auto engine = std::make_unique<Engine>(engineOptions);
    if (!engine->module<PresentationModule>().hasWindow() && !options.headless)
        throw std::runtime_error(missingDisplay());
    // Now rather than at the first sound, which would stall its frame.
    if (!options.headless) engine->module<AudioSystem>().openDevice();
    return engine;
}

void openLog(Engine& engine, const std::string& log) {
    if (log.empty()) return;
    if (!logIsWritableWithoutWaiting(log)) throw std::runtime_error(log + ": is a pipe that no one reads");
    if (!engine.log().openFile(log)) throw std::runtime_error("cannot write the log file '" + log + "'");
}

void prepareServices(Engine& engine, const ProgramOptions& options) {
    startServices(engine);
    // Before anything reads the progress: a store from before the pack's
    // order is moved to it.
    Tarnel::StageOrder::settleStore();
    installBackKeyFallback(engine);
    // A full-screen ad takes the pointer, so a replay would swipe at it:
    // headless or replaying (in a window, or the page's replays), the ad
    // stand-ins fill nothing unless asked to.
    if ((options.headless || !options.input.empty()) && !options.adFill) {
        AdServices::of(engine).primaryStandIn().settings().fillRate = 0;
        AdServices::of(engine).secondStandIn().settings().fillRate = 0;
    }
}

void attachInput(Engine& engine, const ProgramOptions& options) {
    if (options.input.empty()) return;
    requirePlainFile(options.input, "an input script", maxInputScriptBytes);
    ScriptedInput::load(options.input).attach(engine, !options.scene.empty());
}

void loadStartScene(Engine& engine, const ProgramOptions& options) {
    if (!options.scene.empty()) {
        std::string path = options.scene;
        if (!std::filesystem::exists(path)) path = engine.assetPath(options.scene);
        requirePlainFile(path, "a scene file", 0);
        engine.scenes().loadFileNow(std::filesystem::absolute(path).string());
        return;
    }
    const int start = options.stage ? BuildIndex::loader : 0;
    if (start >= engine.scenes().sceneCountInBuildSettings())
        throw std::runtime_error("the build list has no scene at index " + std::to_string(start));
    if (options.stage) {
        // A stage launch meets what a player's launch has by then: the
        // splash makes the app-wide objects it keeps (and may wipe the
        // store) before the stage is stored and the loader runs.
        engine.scenes().loadFileNow(engine.scenes().buildList()[0], 0);
        Tarnel::Progress& progress = engine.module<Tarnel::Progress>();
        // Past the count the stored stage would read as stage 1: say so instead.
        int counted = progress.levels().levelAmount;
        if (*options.stage > counted)
            throw std::runtime_error("--stage " + std::to_string(*options.stage) + ": data/LevelsDATA.json counts " +
                                     std::to_string(counted) + " stages (levelAmount), the build list " +
                                     std::to_string(progress.stageCount()));
        progress.setNext(*options.stage);
    }
    engine.scenes().loadFileNow(engine.scenes().buildList()[start], start);
}

struct FrameTime {
    uint64_t frame;
    long long microseconds;
    int buildIndex;
    long long cpuMicroseconds;  // this thread only: what a busy machine's other work does not add
};

// The frame loop, until the engine quits, the frame count is reached or the
// run is interrupted; the frame times when --frame-times asks for them.
std::vector<FrameTime> runFrames(Engine& engine, const ProgramOptions& options) {
    // A headless run paints only what its screenshot needs: the last two
    // frames when the frame count is known (steady sprites take their
    // cached picture from the second painted frame on), every one otherwise.
    PresentationModule& presentation = engine.module<PresentationModule>();
    const bool paintOnlyLastFrame =
        options.headless && options.frameTimes.empty() && (options.screenshot.empty() || options.frames > 0);
    presentation.setPainting(!paintOnlyLastFrame);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::vector<FrameTime> frameTimes;
    if (!options.frameTimes.empty())
        frameTimes.reserve(options.frames > 0 ? static_cast<size_t>(options.frames) : 4096);
    std::shared_ptr<std::ofstream> trace;
    if (!options.trace.empty()) {
        trace = std::make_shared<std::ofstream>(options.trace);
        if (!*trace) trace.reset();  // checked at the start
    }
    // The frame keeps copies of what it reads from the stack: in the browser
    // the stack is reused once the page drives the frames.
    // A tool's look at each frame; the search is the tool's cost, not the game's.
    auto traceFrame = [trace, &engine] {
        if (!trace) return;
        Scene* active = engine.scenes().activeScene();
        *trace << engine.frame() << ' ' << (active ? active->buildIndex() : -1);
        if (GameObject* character = GameObject::FindWithTag("Player")) {
            Vector3 at = character->transform().position();
            *trace << ' ' << at.x << ' ' << at.y;
        }
        *trace << '\n';
    };
    runMainLoop(
        [&, &engine = engine, &presentation = presentation, options, paintOnlyLastFrame, last, traceFrame]() mutable {
            if (engine.quitRequested() || (options.frames > 0 && static_cast<long>(engine.frame()) >= options.frames))
                return false;
            if (interrupted) {
                engine.log().write(Log::Level::Info, "Interrupted; the run ends");
                return false;
            }
            if (paintOnlyLastFrame && !options.screenshot.empty() &&
                static_cast<long>(engine.frame()) + 2 >= options.frames)
                presentation.setPainting(true);
            float dt = Engine::headlessFrameTime;
            if (!options.headless) {
                // Without vsync (a software window) the loop would spin; hold it near 60 frames a second.
                if (!hostPacesFrames) std::this_thread::sleep_until(last + std::chrono::microseconds(16000));
                auto now = Clock::now();
                dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
                last = now;
            }
            if (options.frameTimes.empty()) {
                engine.tick(dt);
                traceFrame();
                return true;
            }
            auto start = Clock::now();
            long long cpuStart = threadCpuMicroseconds();
            engine.tick(dt);
            auto spent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            long long cpu = threadCpuMicroseconds() - cpuStart;
            Scene* active = engine.scenes().activeScene();
            frameTimes.push_back({engine.frame(), spent, active ? active->buildIndex() : -1, cpu});
            traceFrame();
            return true;
        });
    return frameTimes;
}

// The screenshot, frame times and dump asked for; 1 if one could not be written.
int writeOutputs(Engine& engine, const ProgramOptions& options, const std::vector<FrameTime>& frameTimes) {
    int status = 0;
    if (!options.screenshot.empty() && !engine.module<PresentationModule>().writeScreenshot(options.screenshot)) {
        std::cerr << LogText::clean("tarnel: could not write the screenshot '" + options.screenshot + "'") << "\n";
        status = 1;
    }
    if (!options.frameTimes.empty()) {
        std::ofstream out(options.frameTimes);
        for (const FrameTime& entry : frameTimes)
            out << entry.frame << ' ' << entry.microseconds << ' ' << entry.buildIndex << ' ' << entry.cpuMicroseconds
                << '\n';
        if (!out) {
            std::cerr << LogText::clean("tarnel: could not write the frame times '" + options.frameTimes + "'") << "\n";
            status = 1;
        }
    }
    if (!options.dump.empty() && !writeStateDump(engine, options.dump)) {
        std::cerr << LogText::clean("tarnel: could not write the dump '" + options.dump + "'") << "\n";
        status = 1;
    }
    return status;
}

}  // namespace

int runProgram(const ProgramOptions& options) {
    catchInterrupts();  // before the window's library, which then leaves them to us
    registerAllComponents();
    if (!options.assetsDir.empty() && !std::filesystem::is_directory(options.assetsDir))
        return startFailure(nullptr, "--assets: the folder '" + options.assetsDir + "' does not exist");

    TemporaryDataDir temporaryData;  // outlives the engine
    std::unique_ptr<Engine> engine;
    try {
        engine = makeEngine(options, temporaryData);
        openLog(*engine, options.log);
    } catch (const std::exception& error) {
        return startFailure(nullptr, error.what());
    }
    prepareServices(*engine, options);
    // Ends before the engine; on the heap, as the browser's frames draw it after this stack is reused.
    auto adOverlays = std::make_unique<AdOverlayLayer>(*engine);
    try {
        attachInput(*engine, options);
        if (!options.trace.empty() && !std::ofstream(options.trace))
            throw std::runtime_error("cannot write the trace '" + options.trace + "'");
        loadStartScene(*engine, options);
    } catch (const std::exception& error) {
        return startFailure(engine.get(), error.what());
    }
    return writeOutputs(*engine, options, runFrames(*engine, options));
}

int runTarnel(int argc, char** argv) {
    ProgramOptions options;
    try {
        options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "tarnel: " << LogText::clean(error.what()) << "\n" << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    if (options.version) {
        std::cout << "tarnel " << TARNEL_VERSION << "\n";
        return 0;
    }
    return runProgram(options);
}
