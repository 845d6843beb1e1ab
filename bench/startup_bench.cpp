// The in-process share of the start: the application, the whole form built
// from its description with the shipped record file, and the first frame of
// the window rendered. Target: under 100 ms of CPU for form and first frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_setup.h"
#include "platform/app.h"
#include "shell/form.h"

namespace {

using bench::GameFolder;
using bench::headless;

void BM_Application(benchmark::State& state) {
    GameFolder folder("tobrik2-startup-bench");
    for (auto _ : state) {
        auto app = std::make_unique<platform::Application>(headless());
        benchmark::DoNotOptimize(app.get());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

void BM_FormAndFirstFrame(benchmark::State& state) {
    GameFolder folder("tobrik2-startup-bench");
    for (auto _ : state) {
        auto app = std::make_unique<platform::Application>(headless());
        auto form = std::make_unique<TForm1>(*app);
        benchmark::DoNotOptimize(app->windowPixels().pixel(300, 250));
        state.PauseTiming();
        if (!app->errors().empty()) {
            state.SkipWithError(("the form raised: " + app->errors().front().text).c_str());
            break;
        }
        form.reset();
        app.reset();
        state.ResumeTiming();
    }
}

// The same without the window's first render, to tell the two apart.
void BM_FormOnly(benchmark::State& state) {
    GameFolder folder("tobrik2-startup-bench");
    for (auto _ : state) {
        auto app = std::make_unique<platform::Application>(headless());
        auto form = std::make_unique<TForm1>(*app);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        app.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Application)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormAndFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
