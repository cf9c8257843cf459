// The floor of a window run's memory: a bare SDL program that opens a
// window of the game's size with SDL's accelerated renderer (OpenGL on the
// desktop), and presents frames in it, as any SDL game must, and nothing
// else.
//
//     bench_window_floor [FRAMES] [--size WxH]     (needs a display; 120 frames, 720x1280 unless told)
//
// tools/bench.py runs it in turns with a window run of a stage and compares
// their peak resident memory (wait4's ru_maxrss).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int frames = 120, width = 720, height = 1280;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else {
            frames = std::atoi(argv[i]);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 240, 200, 60, 255);
        const SDL_Rect box{frame % (width - 100), height / 2, 100, 100};
        SDL_RenderFillRect(renderer, &box);
        SDL_RenderPresent(renderer);
    }
    std::printf("frames %d window %dx%d renderer %s\n", frames, width, height, info.name);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
