// The timers on the real clock: a headless mode-1 round runs for 30 s of
// wall time and the ticks of the movers (Timer1, 10 ms), the round clock
// (Timer3, 1.1 s) and the frames (DXTimer1, 60 Hz) are counted against the
// nominal rates. Target: every count within 1 %. TOBRIK_TIMER_SECONDS
// shortens the run for a quick look.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/bench_setup.h"
#include "platform/app.h"
#include "platform/timer.h"
#include "shell/form.h"

namespace {

using bench::GameFolder;
using bench::headless;

int runSeconds() {
    const char* s = std::getenv("TOBRIK_TIMER_SECONDS");
    const int n = s ? std::atoi(s) : 30;
    return n > 0 ? n : 30;
}

// Wraps a handler so that each run is counted (from when `on` is set).
template <class T>
void count(T& timer, long& n, const bool& on) {
    auto inner = timer.onTimer;
    timer.onTimer = [inner, &n, &on] {
        if (on) ++n;
        if (inner) inner();
    };
}

double deviationPct(long got, double expected) { return 100.0 * (double(got) - expected) / expected; }

void BM_TimerAccuracy(benchmark::State& state) {
    const int seconds = runSeconds();
    for (auto _ : state) {
        GameFolder folder("tobrik2-timer-bench");
        platform::Application app(headless());
        TForm1 form(app);
        long movers = 0, roundClock = 0, frames = 0;
        bool counting = false;
        count(*form.Timer1, movers, counting);
        count(*form.Timer3, roundClock, counting);
        count(*form.DXTimer1, frames, counting);
        // The movers' lateness against their nominal times.
        double lateSum = 0, lateMax = 0;
        platform::Micros t0 = 0, t1 = 0;
        {
            auto inner = form.Timer1->onTimer;
            form.Timer1->onTimer = [&, inner] {
                inner();
                if (!counting) return;
                const double late = double(app.clock().now() - (t0 + platform::Micros(movers) * 10000));
                lateSum += late;
                lateMax = std::max(lateMax, late);
            };
        }
        // Both made before the loop runs: the scheduler's list must not grow during a tick.
        platform::Timer starter(app.scheduler(), "benchStart", 6100, true);
        platform::Timer closer(app.scheduler(), "benchClose", seconds * 1000, false);
        starter.onTimer = [&] {
            starter.setEnabled(false);
            form.mod1Click();
            form.roundState.timeLeft = 1 << 30;   // the round must outlast the run
            t0 = app.clock().now();
            counting = true;
            closer.setEnabled(true);
        };
        closer.onTimer = [&] {
            t1 = app.clock().now();
            counting = false;
            app.close();
        };
        app.run();
        if (!app.errors().empty()) {
            state.SkipWithError(("the game raised: " + app.errors().front().text).c_str());
            return;
        }
        const double expMovers = seconds * 100.0, expClock = std::floor(seconds / 1.1), expFrames = seconds * 60.0;
        state.counters["timer1"] = double(movers);
        state.counters["timer1_dev_pct"] = deviationPct(movers, expMovers);
        state.counters["timer1_late_mean_us"] = movers ? lateSum / double(movers) : 0.0;
        state.counters["timer1_late_max_us"] = lateMax;
        state.counters["timer3"] = double(roundClock);
        state.counters["timer3_dev_pct"] = deviationPct(roundClock, expClock);
        state.counters["frames"] = double(frames);
        state.counters["frames_dev_pct"] = deviationPct(frames, expFrames);
        state.counters["run_s"] = double(t1 - t0) / 1e6;
        state.counters["expected_timer1"] = expMovers;
        state.counters["expected_timer3"] = expClock;
        state.counters["expected_frames"] = expFrames;
    }
}

}  // namespace

BENCHMARK(BM_TimerAccuracy)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
