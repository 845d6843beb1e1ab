// One frame of the busiest mode-1 field: big ball, clock bonus, the thrown
// ball in the field and four flies, all drawn and hit-tested.
#include <benchmark/benchmark.h>

#include "bench/bench_setup.h"
#include "tests/harness/harness.h"

namespace {

using bench::place;

void startModeOne(Harness& h) {
    h.skipIntro();
    h->vybersi->show();
    h->mod1b->show();
    h.clickOn("mod1b");
    h.advance(20);   // the first cannon shot
    // Only this benchmark calls the frame from now on.
    h->DXTimer1->setEnabled(false);
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->hodinky->setEnabled(false);
}

void BM_BusiestModeOneFrame(benchmark::State& state) {
    Harness h;
    startModeOne(h);
    TForm1& f = h.form();
    if (f.roundState.gameMode != 1) {
        state.SkipWithError("the round did not start");
        return;
    }
    place(f.bigBall, 150, 120, 0, 0);
    place(f.clock, 400, 90, 1, 0);
    f.roundState.clockKind = 1;
    const int flyX[4] = {100, 220, 340, 460}, flyY[4] = {250, 200, 260, 220};
    for (int k = 1; k <= 4; ++k) place(f.fly(k), flyX[k - 1], flyY[k - 1], Flag(k % 2), Flag(k / 3));
    f.roundState.fliesLeft = 4;
    for (auto _ : state) {
        // Kept in the field, clear of every mover, so no hit ends the setting.
        f.ball.x = 275;
        f.ball.y = 330;
        f.DXTimer1Timer();
    }
    if (!f.bigBall.active || !f.clock.active || !f.fly4.active) state.SkipWithError("a mover was hit");
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BusiestModeOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
