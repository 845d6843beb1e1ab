// What the game holds in memory 10 s after start (the idle menu with the
// music on), counted in-process and headless: decoded pictures, the other
// bitmaps (play surfaces, window buffer, texts) and the sound effects. The
// resident figures of the real binary are the bench script's; this tells
// them apart. No target of its own.
#include <benchmark/benchmark.h>

#include "platform/bitmap.h"
#include "tests/harness/harness.h"

namespace {

void BM_MenuAfter10s(benchmark::State& state) {
    std::size_t pictures = 0, others = 0, sounds = 0;
    for (auto _ : state) {
        Harness h;
        h.advance(10000);
        benchmark::DoNotOptimize(h.windowPixel(300, 250));
        pictures = platform::Bitmap::decodedBytes();
        others = platform::Bitmap::liveBytes() - pictures;
        sounds = h.app().mixer().waveBytes();
    }
    state.counters["pictures_kb"] = double(pictures) / 1024;
    state.counters["other_bitmaps_kb"] = double(others) / 1024;
    state.counters["sounds_kb"] = double(sounds) / 1024;
}

}  // namespace

BENCHMARK(BM_MenuAfter10s)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
