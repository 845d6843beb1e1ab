// The busiest mode-1 frame: background, lines, plank, thrower, big ball,
// clock bonus and thrown ball turned, corners, cannons, four flies and the
// pause sign, from placeholder sprites of the real sizes. Target: well under
// 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "platform/draw_surface.h"

namespace {

using platform::Bitmap;
using platform::rgb;

// Both the border colour and the key in placeholder, so the two uses have to stay the same value.
constexpr platform::Colour Lime = rgb(0, 255, 0);

// Opaque sprites get a texture; keyed ones a lime border a quarter of
// their size, like a round shape on a lime ground.
std::shared_ptr<Bitmap> placeholder(int w, int h, bool keyed) {
    auto b = std::make_shared<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = keyed && (x < w / 4 || x >= w - w / 4 || y < h / 4 || y >= h - h / 4);
            // The texture never comes out lime by chance: red 0 needs x to be a multiple of 256,
            // blue 0 then needs the same of y, and that makes green 0, not 255.
            b->setPixel(x, y, edge ? Lime : rgb(x * 7 & 255, y * 5 & 255, (x ^ y) & 255));
        }
    if (keyed) b->setKey(Lime);
    return b;
}

// Owns the sprites and the 569 x 458 target, so a benchmark pays for building them once, before
// its timed loop.
struct Scene {
    platform::SpriteList sprites;
    platform::DrawSurface surface{569, 458};

    Scene() {
        const struct { const char* name; int w, h; bool keyed; } list[] = {
            {"hory", 585, 465, false}, {"cara1", 2, 244, true},   {"cara2", 370, 2, true},
            {"prkno", 44, 11, true},   {"koule", 20, 20, true},   {"ploska1", 45, 85, true},
            {"hodiny1", 10, 10, true}, {"mic", 16, 16, true},     {"caraup", 369, 11, false},
            {"leftup", 101, 69, true}, {"rightup", 101, 69, true}, {"rightdown", 101, 69, true},
            {"leftdown", 101, 69, true}, {"delo", 35, 35, true},  {"delo2", 35, 35, true},
            {"delo3", 35, 35, true},   {"delo4", 35, 35, true},   {"mouchab3", 20, 20, true},
            {"moucha3", 20, 20, true}, {"pauze", 68, 17, true},
        };
        // These names are the keys that frame() and the single-sprite benchmarks look up; rename
        // them together.
        for (const auto& s : list) sprites.add(s.name, placeholder(s.w, s.h, s.keyed));
    }

    // Draws from back to front, so the order of calls decides what covers what. The lookups by
    // name are part of the measured cost.
    void frame(int t) {
        auto& s = surface;
        // Still needed under the background: 465 rows starting at -8 end at row 456, so the last
        // row, 457, shows this fill.
        s.fill(0);
        s.draw(sprites.find("hory"), -8, -8);
        s.draw(sprites.find("cara1"), 4, 69);
        s.draw(sprites.find("cara1"), 563, 69);
        s.draw(sprites.find("cara2"), 99, 373);
        // Runs from 200 to 299 and starts over, so the plank and the thrower do not stay on the
        // same pixels.
        const int playerX = 200 + t % 100;
        s.draw(sprites.find("prkno"), playerX, 448);
        // The position is written as a corner plus half the sprite's size, here 10 of 20; the
        // angle grows with t, so successive frames turn the ball differently.
        s.drawRotated(sprites.find("koule"), 300 + 10, 150 + 10, 20, 20, t * 3);
        s.draw(sprites.find("ploska1"), playerX, 373);
        s.drawRotated(sprites.find("hodiny1"), 120 + 5, 200 + 5, 10, 10, t * 5);
        s.drawRotated(sprites.find("mic"), playerX + 15 + 8, 300 + 8, 16, 16, t * 7);
        s.draw(sprites.find("caraup"), 100, -5);
        s.draw(sprites.find("leftup"), 0, 0);
        s.draw(sprites.find("rightup"), 468, 0);
        s.draw(sprites.find("rightdown"), 468, 310);
        s.draw(sprites.find("leftdown"), 0, 310);
        s.draw(sprites.find("delo"), 10, 10);
        s.draw(sprites.find("delo2"), 524, 10);
        s.draw(sprites.find("delo3"), 524, 334);
        s.draw(sprites.find("delo4"), 10, 334);
        // The flies take the drawRotated call too, though their angle stays 0.
        s.drawRotated(sprites.find("mouchab3"), 150 + 10, 100 + 10, 20, 20, 0);
        s.drawRotated(sprites.find("mouchab3"), 250 + 10, 120 + 10, 20, 20, 0);
        s.drawRotated(sprites.find("moucha3"), 350 + 10, 140 + 10, 20, 20, 0);
        s.drawRotated(sprites.find("moucha3"), 450 + 10, 160 + 10, 20, 20, 0);
        s.draw(sprites.find("pauze"), 250, 200);
    }
};

void Mode1Frame(benchmark::State& state) {
    Scene scene;
    int t = 0;
    for (auto _ : state) {
        scene.frame(t++);
        // Together with the clobber below, this makes the pixels count as used, so the drawing
        // cannot be optimised away.
        benchmark::DoNotOptimize(scene.surface.bitmap().native());
        benchmark::ClobberMemory();
    }
    // kIsRate divides the count by the measured time, which gives frames per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Mode1Frame)->Unit(benchmark::kMicrosecond);

void Background(benchmark::State& state) {
    Scene scene;
    // Looked up before the loop, so only the draw is timed, unlike in Mode1Frame.
    const Bitmap& hory = scene.sprites.find("hory");
    for (auto _ : state) {
        scene.surface.draw(hory, -8, -8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Background)->Unit(benchmark::kMicrosecond);

void RotatedBall(benchmark::State& state) {
    Scene scene;
    const Bitmap& koule = scene.sprites.find("koule");
    int angle = 0;
    for (auto _ : state) {
        // The angle moves on by one each time, so the result does not hang on one lucky angle.
        scene.surface.drawRotated(koule, 300, 200, 20, 20, angle++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RotatedBall)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
