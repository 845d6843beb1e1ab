// The game's own drawing of a frame (TForm1::FrameDraw) with the shipped
// sprites: the busiest mode-1 field (big ball, clock bonus and thrown ball
// turned, four flies, the pause sign) and a full mode-2 field, then the two
// costliest draws alone. Target: well under 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include "bench/bench_setup.h"
#include "tests/harness/harness.h"

namespace {

using bench::place;

// A round of the mode whose field stands still: only the benchmark draws.
void standingField(Harness& h, int mode) {
    h.skipIntro();
    h->vybersi->show();
    h->mod1b->show();
    h->mod2b->show();
    h.clickOn(mode == 1 ? "mod1b" : "mod2b");
    h.advance(20);
    for (platform::Timer* t : {h->Timer1.get(), h->Timer3.get(), h->dela.get(), h->hodinky.get(), h->Timer2.get()})
        t->setEnabled(false);
    h->DXTimer1->setEnabled(false);
    TForm1& f = h.form();
    const int flyX[4] = {150, 250, 350, 450}, flyY[4] = {100, 120, 140, 160};
    for (int k = 1; k <= 4; ++k) place(f.fly(k), flyX[k - 1], flyY[k - 1], Flag(k > 2), 0);
    f.roundState.paused = 1;
}

void drawFrames(benchmark::State& state, int mode) {
    Harness h;
    standingField(h, mode);
    TForm1& f = h.form();
    if (f.roundState.gameMode != mode) {
        state.SkipWithError("the round did not start");
        return;
    }
    if (mode == 1) {
        place(f.bigBall, 300, 150, 0, 0);
        place(f.clock, 120, 200, 1, 0);
        f.ball.x = 275;
        f.ball.y = 300;
    }
    int t = 0;
    for (auto _ : state) {
        f.player.x = 200 + t % 100;
        f.bigBall.angle = t * 3;
        f.clock.angle = t * 5;
        f.ball.angle = t * 7;
        f.roundState.wingFrame = 1 + t % 10;
        f.player.swatterFrame = t % 13;
        ++t;
        f.FrameDraw();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void Mode1Frame(benchmark::State& state) { drawFrames(state, 1); }
BENCHMARK(Mode1Frame)->Unit(benchmark::kMicrosecond);

void Mode2Frame(benchmark::State& state) { drawFrames(state, 2); }
BENCHMARK(Mode2Frame)->Unit(benchmark::kMicrosecond);

void Background(benchmark::State& state) {
    Harness h;
    platform::DrawSurface& s = h->DXDraw1->surface();
    const platform::Bitmap& hory = h->DXImageList1.find("hory");
    for (auto _ : state) {
        s.draw(hory, -8, -8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Background)->Unit(benchmark::kMicrosecond);

void RotatedBall(benchmark::State& state) {
    Harness h;
    platform::DrawSurface& s = h->DXDraw1->surface();
    const platform::Bitmap& koule = h->DXImageList1.find("koule");
    int angle = 0;
    for (auto _ : state) {
        s.drawRotated(koule, 300, 200, 20, 20, angle++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RotatedBall)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
