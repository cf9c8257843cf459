// The floor of a window frame: the same SDL drawing calls the game makes,
// issued by a plain SDL program to the same renderer.
//
//     bench_draw_floor STAGE [FRAMES] [--size WxH] [--rounds N]
//         (needs a display: tools/bench.py runs it under an Xvfb screen sized for the window)
//
// The game plays the stage's stored solution in a window of the asked size
// (720x1280 unless told), through its own main loop (--frame-times gives
// each frame's main-thread CPU). While it runs, this program's definitions
// of SDL's texture and drawing functions stand in for the library's (an
// executable's symbols come first): each call is written down, frame by
// frame, and passed on. The floor is a new window and renderer of the same
// kind and size replaying every frame's calls from the list (texture
// uploads included, where the game made them), with events polled as any
// SDL program does, and each frame's main-thread CPU timed the same way.
// The two take turns, game first then floor first (game, floor, floor,
// game, ...), each floor replaying the game's latest run, so a busy
// machine's changing load falls on both alike. A game window of another
// size than asked (a screen too small for it) is an error, not a quieter
// figure. One line is printed:
//
//     stage N frames F steady S game_mean_us G floor_mean_us L ratio R game_p95_us P floor_p95_us Q
//         game_present_us X floor_present_us Y rounds K ratio_min A ratio_max B window WxH renderer NAME
//
// (the present alone, SDL_RenderPresent, of each side's frame, to show
// whether a difference lies in the drawing or in the game's own work).
//
// "Steady" frames are those of the stage that make no texture: a scene
// load's frames carry the reading of its files, which the floor does not do.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/lib/Program.h"

namespace {
enum class Kind {
    Create,
    Destroy,
    Update,
    TextureBlend,
    TextureScale,
    ColorMod,
    AlphaMod,
    Geometry,
    FillRect,
    Copy,
    CopyF,
    Clear,
    DrawColor,
    DrawBlend,
    Clip,
    Viewport,
    Scale
};

struct Op {
    Kind kind;
    int texture = -1;
    bool hasRect = false;
    SDL_Rect rect{};
    bool hasSource = false;
    SDL_Rect source{};
    SDL_FRect target{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    int values[4] = {0, 0, 0, 0};
    float scale[2] = {1, 1};
    size_t first = 0, count = 0;  // vertices, or pixel bytes
    size_t firstIndex = 0, indexCount = 0;
};

struct Frame {
    std::vector<Op> ops;
    bool makesTextures = false;
    long long presentCpu = 0;  // the game's SDL_RenderPresent, main-thread microseconds
};

struct Recording {
    bool on = false;
    std::vector<Frame> frames{1};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<uint8_t> pixels;
    std::unordered_map<SDL_Texture*, int> ids;
    int nextId = 0;
    std::string rendererName;
    int windowWidth = 0, windowHeight = 0;

    void restart() {
        frames.assign(1, Frame{});
        vertices.clear();
        indices.clear();
        pixels.clear();
        ids.clear();
        nextId = 0;
        windowWidth = windowHeight = 0;
    }

    int id(SDL_Texture* texture) {
        if (!texture) return -1;
        auto found = ids.find(texture);
        return found == ids.end() ? -1 : found->second;
    }
    Op& add(Kind kind) {
        frames.back().ops.push_back({kind});
        return frames.back().ops.back();
    }
    // The op for a call on a texture the recording knows, or null.
    Op* addForTexture(Kind kind, SDL_Texture* texture) {
        if (!on || id(texture) < 0) return nullptr;
        Op& op = add(kind);
        op.texture = id(texture);
        return &op;
    }
    size_t keepPixels(const void* data, int rowBytes, int rows, int pitch) {
        size_t at = pixels.size();
        const auto* from = static_cast<const uint8_t*>(data);
        for (int y = 0; y < rows; ++y)
            pixels.insert(pixels.end(), from + static_cast<size_t>(y) * pitch,
                          from + static_cast<size_t>(y) * pitch + rowBytes);
        return at;
    }
};
Recording recording;

long long threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

template <class F>
F real(const char* name) {
    static_assert(sizeof(F) == sizeof(void*));
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "bench_draw_floor: no %s in SDL\n", name);
        std::exit(2);
    }
    F function;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}
#define REAL(name) static const auto real_##name = real<decltype(&::name)>(#name)
}  // namespace

// ---- The stand-ins: written down, then passed on ----
extern "C" {
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    REAL(SDL_CreateTexture);
    SDL_Texture* texture = real_SDL_CreateTexture(renderer, format, access, w, h);
    if (recording.on && texture) {
        int id = recording.ids[texture] = recording.nextId++;
        Op& op = recording.add(Kind::Create);
        op.texture = id;
        op.values[0] = static_cast<int>(format);
        op.values[1] = w;
        op.values[2] = h;
        recording.frames.back().makesTextures = true;
    }
    return texture;
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    REAL(SDL_CreateTextureFromSurface);
    SDL_Texture* texture = real_SDL_CreateTextureFromSurface(renderer, surface);
    if (!recording.on || !texture) return texture;
    // Kept as ARGB8888 pixels, created and uploaded in the replay the plain way.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    int id = recording.ids[texture] = recording.nextId++;
    Op& create = recording.add(Kind::Create);
    create.texture = id;
    create.values[0] = SDL_PIXELFORMAT_ARGB8888;
    create.values[1] = surface->w;
    create.values[2] = surface->h;
    Op& update = recording.add(Kind::Update);
    update.texture = id;
    if (argb) {
        update.first = recording.keepPixels(argb->pixels, argb->w * 4, argb->h, argb->pitch);
        update.count = static_cast<size_t>(argb->w) * 4 * argb->h;
        update.values[0] = argb->w * 4;
        SDL_FreeSurface(argb);
    }
    recording.frames.back().makesTextures = true;
    return texture;
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    REAL(SDL_DestroyTexture);
    recording.addForTexture(Kind::Destroy, texture);
    recording.ids.erase(texture);
    real_SDL_DestroyTexture(texture);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    REAL(SDL_UpdateTexture);
    // Only whole-texture updates are recorded: the game makes no others.
    if (Op* op = rect ? nullptr : recording.addForTexture(Kind::Update, texture)) {
        int w = 0, h = 0;
        Uint32 format = 0;
        SDL_QueryTexture(texture, &format, nullptr, &w, &h);
        op->first = recording.keepPixels(pixels, w * SDL_BYTESPERPIXEL(format), h, pitch);
        op->count = static_cast<size_t>(w) * SDL_BYTESPERPIXEL(format) * h;
        op->values[0] = w * SDL_BYTESPERPIXEL(format);
    }
    return real_SDL_UpdateTexture(texture, rect, pixels, pitch);
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    REAL(SDL_SetTextureBlendMode);
    if (Op* op = recording.addForTexture(Kind::TextureBlend, texture)) op->values[0] = mode;
    return real_SDL_SetTextureBlendMode(texture, mode);
}

int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    REAL(SDL_SetTextureScaleMode);
    if (Op* op = recording.addForTexture(Kind::TextureScale, texture)) op->values[0] = mode;
    return real_SDL_SetTextureScaleMode(texture, mode);
}

int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    REAL(SDL_SetTextureColorMod);
    if (Op* op = recording.addForTexture(Kind::ColorMod, texture))
        op->values[0] = r, op->values[1] = g, op->values[2] = b;
    return real_SDL_SetTextureColorMod(texture, r, g, b);
}

int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
    REAL(SDL_SetTextureAlphaMod);
    if (Op* op = recording.addForTexture(Kind::AlphaMod, texture)) op->values[0] = a;
    return real_SDL_SetTextureAlphaMod(texture, a);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
    REAL(SDL_RenderGeometry);
    if (recording.on) {
        Op& op = recording.add(Kind::Geometry);
        op.texture = recording.id(texture);
        op.first = recording.vertices.size();
        op.count = static_cast<size_t>(numVertices);
        recording.vertices.insert(recording.vertices.end(), vertices, vertices + numVertices);
        op.firstIndex = recording.indices.size();
        op.indexCount = indices ? static_cast<size_t>(numIndices) : 0;
        if (indices) recording.indices.insert(recording.indices.end(), indices, indices + numIndices);
    }
    return real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    REAL(SDL_RenderFillRect);
    if (recording.on) {
        Op& op = recording.add(Kind::FillRect);
        op.hasRect = rect != nullptr;
        if (rect) op.rect = *rect;
    }
    return real_SDL_RenderFillRect(renderer, rect);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* target) {
    REAL(SDL_RenderCopy);
    if (recording.on && !source) {
        Op& op = recording.add(Kind::Copy);
        op.texture = recording.id(texture);
        op.hasRect = target != nullptr;
        if (target) op.rect = *target;
    }
    return real_SDL_RenderCopy(renderer, texture, source, target);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target,
                      const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip) {
    REAL(SDL_RenderCopyExF);
    if (recording.on && target && angle == 0 && !center) {
        Op& op = recording.add(Kind::CopyF);
        op.texture = recording.id(texture);
        op.hasSource = source != nullptr;
        if (source) op.source = *source;
        op.target = *target;
        op.flip = flip;
    }
    return real_SDL_RenderCopyExF(renderer, texture, source, target, angle, center, flip);
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target) {
    REAL(SDL_RenderCopyF);
    if (recording.on && target) {
        Op& op = recording.add(Kind::CopyF);
        op.texture = recording.id(texture);
        op.hasSource = source != nullptr;
        if (source) op.source = *source;
        op.target = *target;
    }
    return real_SDL_RenderCopyF(renderer, texture, source, target);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    REAL(SDL_RenderClear);
    if (recording.on) recording.add(Kind::Clear);
    return real_SDL_RenderClear(renderer);
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    REAL(SDL_SetRenderDrawColor);
    if (recording.on) {
        Op& op = recording.add(Kind::DrawColor);
        op.values[0] = r, op.values[1] = g, op.values[2] = b, op.values[3] = a;
    }
    return real_SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    REAL(SDL_SetRenderDrawBlendMode);
    if (recording.on) recording.add(Kind::DrawBlend).values[0] = mode;
    return real_SDL_SetRenderDrawBlendMode(renderer, mode);
}

int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    REAL(SDL_RenderSetClipRect);
    if (recording.on) {
        Op& op = recording.add(Kind::Clip);
        op.hasRect = rect != nullptr;
        if (rect) op.rect = *rect;
    }
    return real_SDL_RenderSetClipRect(renderer, rect);
}

int SDL_RenderSetViewport(SDL_Renderer* renderer, const SDL_Rect* rect) {
    REAL(SDL_RenderSetViewport);
    if (recording.on) {
        Op& op = recording.add(Kind::Viewport);
        op.hasRect = rect != nullptr;
        if (rect) op.rect = *rect;
    }
    return real_SDL_RenderSetViewport(renderer, rect);
}

int SDL_RenderSetScale(SDL_Renderer* renderer, float x, float y) {
    REAL(SDL_RenderSetScale);
    if (recording.on) {
        Op& op = recording.add(Kind::Scale);
        op.scale[0] = x, op.scale[1] = y;
    }
    return real_SDL_RenderSetScale(renderer, x, y);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    REAL(SDL_RenderPresent);
    if (recording.on) {
        SDL_RendererInfo info;
        if (recording.rendererName.empty() && SDL_GetRendererInfo(renderer, &info) == 0)
            recording.rendererName = info.name;
        if (SDL_Window* window = SDL_RenderGetWindow(renderer))
            SDL_GetWindowSize(window, &recording.windowWidth, &recording.windowHeight);
    }
    const long long start = recording.on ? threadCpuMicroseconds() : 0;
    real_SDL_RenderPresent(renderer);
    if (recording.on) {
        recording.frames.back().presentCpu = threadCpuMicroseconds() - start;
        recording.frames.emplace_back();
    }
}

}  // extern "C"

namespace {

// One recorded frame, issued with the library's own functions.
void replay(SDL_Renderer* renderer, const Frame& frame, std::vector<SDL_Texture*>& textures) {
    REAL(SDL_CreateTexture);
    REAL(SDL_DestroyTexture);
    REAL(SDL_UpdateTexture);
    REAL(SDL_SetTextureBlendMode);
    REAL(SDL_SetTextureScaleMode);
    REAL(SDL_SetTextureColorMod);
    REAL(SDL_SetTextureAlphaMod);
    REAL(SDL_RenderGeometry);
    REAL(SDL_RenderFillRect);
    REAL(SDL_RenderCopy);
    REAL(SDL_RenderCopyF);
    REAL(SDL_RenderCopyExF);
    REAL(SDL_RenderClear);
    REAL(SDL_SetRenderDrawColor);
    REAL(SDL_SetRenderDrawBlendMode);
    REAL(SDL_RenderSetClipRect);
    REAL(SDL_RenderSetViewport);
    REAL(SDL_RenderSetScale);
    auto texture = [&](int id) { return id >= 0 && id < static_cast<int>(textures.size()) ? textures[id] : nullptr; };
    for (const Op& op : frame.ops) {
        const SDL_Rect* rect = op.hasRect ? &op.rect : nullptr;
        switch (op.kind) {
            case Kind::Create:
                if (static_cast<int>(textures.size()) <= op.texture) textures.resize(op.texture + 1, nullptr);
                textures[op.texture] = real_SDL_CreateTexture(renderer, static_cast<Uint32>(op.values[0]),
                                                              SDL_TEXTUREACCESS_STATIC, op.values[1], op.values[2]);
                break;
            case Kind::Destroy:
                if (texture(op.texture)) real_SDL_DestroyTexture(texture(op.texture));
                if (op.texture >= 0 && op.texture < static_cast<int>(textures.size())) textures[op.texture] = nullptr;
                break;
            case Kind::Update:
                if (texture(op.texture) && op.count)
                    real_SDL_UpdateTexture(texture(op.texture), nullptr, recording.pixels.data() + op.first,
                                           op.values[0]);
                break;
            case Kind::TextureBlend:
                real_SDL_SetTextureBlendMode(texture(op.texture), static_cast<SDL_BlendMode>(op.values[0]));
                break;
            case Kind::TextureScale:
                real_SDL_SetTextureScaleMode(texture(op.texture), static_cast<SDL_ScaleMode>(op.values[0]));
                break;
            case Kind::ColorMod:
                real_SDL_SetTextureColorMod(texture(op.texture), op.values[0], op.values[1], op.values[2]);
                break;
            case Kind::AlphaMod: real_SDL_SetTextureAlphaMod(texture(op.texture), op.values[0]); break;
            case Kind::Geometry:
                real_SDL_RenderGeometry(renderer, texture(op.texture), recording.vertices.data() + op.first,
                                        static_cast<int>(op.count),
                                        op.indexCount ? recording.indices.data() + op.firstIndex : nullptr,
                                        static_cast<int>(op.indexCount));
                break;
            case Kind::FillRect: real_SDL_RenderFillRect(renderer, rect); break;
            case Kind::Copy: real_SDL_RenderCopy(renderer, texture(op.texture), nullptr, rect); break;
            case Kind::CopyF:
                if (op.flip == SDL_FLIP_NONE)
                    real_SDL_RenderCopyF(renderer, texture(op.texture), op.hasSource ? &op.source : nullptr,
                                         &op.target);
                else
                    real_SDL_RenderCopyExF(renderer, texture(op.texture), op.hasSource ? &op.source : nullptr,
                                           &op.target, 0.0, nullptr, op.flip);
                break;
            case Kind::Clear: real_SDL_RenderClear(renderer); break;
            case Kind::DrawColor:
                real_SDL_SetRenderDrawColor(renderer, op.values[0], op.values[1], op.values[2], op.values[3]);
                break;
            case Kind::DrawBlend:
                real_SDL_SetRenderDrawBlendMode(renderer, static_cast<SDL_BlendMode>(op.values[0]));
                break;
            case Kind::Clip: real_SDL_RenderSetClipRect(renderer, rect); break;
            case Kind::Viewport: real_SDL_RenderSetViewport(renderer, rect); break;
            case Kind::Scale: real_SDL_RenderSetScale(renderer, op.scale[0], op.scale[1]); break;
        }
    }
}

struct GameFrame {
    long long cpu;
    int buildIndex;
};

std::vector<GameFrame> readFrameTimes(const std::string& path) {
    std::vector<GameFrame> frames;
    std::ifstream in(path);
    long long frame = 0, wall = 0, cpu = 0;
    int buildIndex = 0;
    while (in >> frame >> wall >> buildIndex >> cpu) frames.push_back({cpu, buildIndex});
    return frames;
}

double percentile(std::vector<long long> values, int which) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[std::min(values.size() - 1, values.size() * which / 100)]);
}

double mean(const std::vector<long long>& values) {
    if (values.empty()) return 0;
    long long sum = 0;
    for (long long v : values) sum += v;
    return static_cast<double>(sum) / values.size();
}

struct Size {
    int width = 720, height = 1280;
};

// The game's own run of the stage, every SDL call written down; each
// frame's main-thread CPU from --frame-times. Empty when the run failed.
std::vector<GameFrame> playGame(const std::string& stage, const std::string& frames, Size size) {
    const auto work = std::filesystem::temp_directory_path() / ("tarnel_draw_floor_" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string times = (work / "frames.txt").string();
    const std::string solution = std::string(TARNEL_DEFAULT_ASSETS) + "/scenes/stage" + stage + ".solution.json";
    recording.restart();
    recording.on = true;
    std::vector<std::string> arguments = {
        "--stage",       stage,
        "--input",       solution,
        "--frames",      frames,
        "--frame-times", times,
        "--size",        std::to_string(size.width) + "x" + std::to_string(size.height),
        "--data-dir",    (work / "data").string()};
    int status = runProgram(parseCommandLine(arguments));
    recording.on = false;
    std::vector<GameFrame> game = readFrameTimes(times);
    std::filesystem::remove_all(work);
    if (status != 0 || recording.rendererName.empty()) game.clear();
    return game;
}

// Main-thread CPU of one replayed frame, and of its present alone.
struct FloorFrame {
    long long cpu, presentCpu;
};

// The floor: a window of the game's size, the same renderer, the same
// calls; each frame's main-thread CPU. Empty without a renderer.
std::vector<FloorFrame> replayFloor(Size size) {
    REAL(SDL_RenderPresent);
    std::vector<FloorFrame> floor;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return floor;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bench_draw_floor: no renderer for the floor: %s\n", SDL_GetError());
        return floor;
    }
    std::vector<SDL_Texture*> textures;
    // Paced as the game's loop paces a window's frames (a frame every 16 ms):
    // a frame after a pause costs more than one of a tight loop.
    auto last = std::chrono::steady_clock::now();
    for (const Frame& frame : recording.frames) {
        std::this_thread::sleep_until(last + std::chrono::microseconds(16000));
        last = std::chrono::steady_clock::now();
        long long start = threadCpuMicroseconds();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        replay(renderer, frame, textures);
        const long long presentStart = threadCpuMicroseconds();
        real_SDL_RenderPresent(renderer);
        const long long end = threadCpuMicroseconds();
        floor.push_back({end - start, end - presentStart});
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return floor;
}

// One turn of each: the steady frames' CPU, game frame k against the floor's
// replay of recorded frame k.
struct Round {
    std::vector<long long> game, floor, gamePresent, floorPresent;
};

Round steadyFrames(const std::vector<GameFrame>& game, const std::vector<Frame>& frames,
                   const std::vector<FloorFrame>& floor) {
    Round round;
    const size_t count = std::min({game.size(), frames.size(), floor.size()});
    for (size_t k = 0; k < count; ++k) {
        if (game[k].buildIndex < 3 || frames[k].makesTextures) continue;
        round.game.push_back(game[k].cpu);
        round.floor.push_back(floor[k].cpu);
        round.gamePresent.push_back(frames[k].presentCpu);
        round.floorPresent.push_back(floor[k].presentCpu);
    }
    return round;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    Size size;
    int rounds = 2;
    bool understood = true;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--size" && i + 1 < argc) {
            understood = std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) == 2 && understood;
        } else if (word == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            words.push_back(word);
        }
    }
    if (!understood || words.empty() || words.size() > 2) {
        std::fprintf(stderr, "usage: bench_draw_floor STAGE [FRAMES] [--size WxH] [--rounds N]\n");
        return 2;
    }
    const std::string stage = words[0], frames = words.size() > 1 ? words[1] : "1000";

    std::vector<long long> gameSteady, floorSteady, gamePresent, floorPresent;
    std::vector<double> ratios;
    size_t frameCount = 0;
    for (int turn = 0; turn < rounds; ++turn) {
        // Game then floor, then floor then game: each side first every other round.
        const bool floorFirst = turn % 2 == 1;
        std::vector<FloorFrame> floor;
        if (floorFirst) floor = replayFloor(size);
        std::vector<Frame> replayed = recording.frames;
        std::vector<GameFrame> game = playGame(stage, frames, size);
        if (game.empty()) {
            std::fprintf(stderr, "bench_draw_floor: the game's run failed\n");
            return 1;
        }
        if (recording.windowWidth != size.width || recording.windowHeight != size.height) {
            std::fprintf(stderr,
                         "bench_draw_floor: the game's window is %dx%d, not the %dx%d asked (round %d): the "
                         "screen is too small (tools/bench.py runs it under an Xvfb screen that fits)\n",
                         recording.windowWidth, recording.windowHeight, size.width, size.height, turn + 1);
            return 1;
        }
        if (!floorFirst) {
            floor = replayFloor(size);
            replayed = recording.frames;
        }
        if (floor.empty()) return 1;
        Round round = steadyFrames(game, replayed, floor);
        if (round.game.empty()) continue;
        frameCount = std::max(frameCount, std::min(game.size(), replayed.size()));
        ratios.push_back(mean(round.game) / std::max(1.0, mean(round.floor)));
        gameSteady.insert(gameSteady.end(), round.game.begin(), round.game.end());
        floorSteady.insert(floorSteady.end(), round.floor.begin(), round.floor.end());
        gamePresent.insert(gamePresent.end(), round.gamePresent.begin(), round.gamePresent.end());
        floorPresent.insert(floorPresent.end(), round.floorPresent.begin(), round.floorPresent.end());
    }
    if (ratios.empty()) {
        std::fprintf(stderr, "bench_draw_floor: no steady frames\n");
        return 1;
    }
    const double gameMean = mean(gameSteady), floorMean = mean(floorSteady);
    std::printf(
        "stage %s frames %zu steady %zu game_mean_us %.1f floor_mean_us %.1f ratio %.3f game_p95_us %.0f "
        "floor_p95_us %.0f game_present_us %.1f floor_present_us %.1f rounds %zu ratio_min %.3f ratio_max %.3f "
        "window %dx%d renderer %s\n",
        stage.c_str(), frameCount, gameSteady.size() / ratios.size(), gameMean, floorMean,
        floorMean > 0 ? gameMean / floorMean : 0.0, percentile(gameSteady, 95), percentile(floorSteady, 95),
        mean(gamePresent), mean(floorPresent), ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), size.width, size.height, recording.rendererName.c_str());
    return 0;
}
