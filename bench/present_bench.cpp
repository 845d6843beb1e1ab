// What the loop does for each frame of a mode-1 round apart from showing it:
// the frame handler (logic and drawing of the field) and the render of the
// window's dirty part into its buffer. The copy of that buffer to the screen
// is the only step missing (it needs a display). For finding where a round's
// CPU goes; no target of its own.
#include <benchmark/benchmark.h>

#include "tests/harness/harness.h"

namespace {

// A mode-1 round 23 s in, so the clock bonus is out too; the timers are
// stopped so only the benchmark runs frames.
bool startRound(Harness& h) {
    h.skipIntro();
    h->vybersi->show();
    h->mod1b->show();
    h.clickOn("mod1b");
    h.advance(23000);
    h->DXTimer1->setEnabled(false);
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    return h->roundState.gameMode == 1;
}

void BM_FrameHandler(benchmark::State& state) {
    Harness h;
    if (!startRound(h)) {
        state.SkipWithError("the round did not start");
        return;
    }
    for (auto _ : state) h->DXTimer1Timer();
}

void BM_FrameHandlerAndWindowRender(benchmark::State& state) {
    Harness h;
    if (!startRound(h)) {
        state.SkipWithError("the round did not start");
        return;
    }
    for (auto _ : state) {
        h->DXTimer1Timer();
        benchmark::DoNotOptimize(h.app().windowPixels().pixel(300, 250));
    }
}

}  // namespace

BENCHMARK(BM_FrameHandler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHandlerAndWindowRender)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
