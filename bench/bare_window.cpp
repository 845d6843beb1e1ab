// The floor the game is measured against: a bare SDL2 window of the game's
// size on the software framebuffer, 20 sprites of 20 x 20 moving, presented
// 60 times a second and paced by waiting for events, as the game's loop does.
// Usage: bare_window [SECONDS]   (0 or nothing: until the window is closed)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Width = 619, Height = 512, Sprites = 20, Side = 20;
constexpr Uint64 FramesPerSecond = 60;

struct Sprite {
    int x, y, dx, dy;
    Uint32 colour;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, 0);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 background = SDL_MapRGB(screen->format, 40, 90, 160);
    Sprite sprites[Sprites];
    for (int i = 0; i < Sprites; ++i)
        sprites[i] = {20 + 27 * i, 30 + 21 * i, 1 + i % 3, 1 + (i * 7) % 4,
                      SDL_MapRGB(screen->format, Uint8(60 + 9 * i), Uint8(250 - 7 * i), Uint8(30 * (i % 8)))};

    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 end = seconds > 0 ? start + Uint64(seconds * double(freq)) : 0;
    Uint64 frame = 0;
    bool running = true;
    while (running) {
        // Draw and present the frame that is due, then sleep in the event wait until the next one.
        SDL_FillRect(screen, nullptr, background);
        for (Sprite& s : sprites) {
            s.x += s.dx;
            s.y += s.dy;
            if (s.x < 0 || s.x > Width - Side) s.dx = -s.dx, s.x += 2 * s.dx;
            if (s.y < 0 || s.y > Height - Side) s.dy = -s.dy, s.y += 2 * s.dy;
            SDL_Rect r{s.x, s.y, Side, Side};
            SDL_FillRect(screen, &r, s.colour);
        }
        SDL_UpdateWindowSurface(window);
        ++frame;
        const Uint64 due = start + frame * freq / FramesPerSecond;
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (end && now >= end) {
                running = false;
                break;
            }
            if (now >= due) break;
            const int waitMs = int(((due - now) * 1000 + freq - 1) / freq);
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, waitMs)) {
                do {
                    if (ev.type == SDL_QUIT) running = false;
                    // The surface can be re-created under us; the next frame draws on the new one.
                    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        screen = SDL_GetWindowSurface(window);
                } while (SDL_PollEvent(&ev));
                if (!running) break;
            }
        }
    }
    std::printf("bare_window: %llu frames in %.2f s\n", (unsigned long long)frame,
                double(SDL_GetPerformanceCounter() - start) / double(freq));
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
