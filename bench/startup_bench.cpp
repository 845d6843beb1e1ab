// The in-process share of the start: the application, the whole form built
// from its description with the shipped record file, and the first frame of
// the window rendered. Target: under 100 ms of CPU for form and first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/app.h"
#include "shell/form.h"

namespace fs = std::filesystem;

namespace {

// A game folder with the shipped data files; the process works in it.
class GameFolder {
public:
    GameFolder() {
        std::string templ = (fs::temp_directory_path() / "tobrik2-startup-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = templ;
        // The build passes this file by its absolute path; the repository is two up.
        const fs::path repo = fs::path(__FILE__).parent_path().parent_path();
        fs::create_directories(fs::path(dir_) / "data");
        for (const char* f : {"cursor.cur", "astobrik.ttf", "music.ogg", "sound.oga"})
            if (fs::exists(repo / "data" / f)) fs::copy_file(repo / "data" / f, fs::path(dir_) / "data" / f);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~GameFolder() {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_, old_;
};

platform::AppOptions headless() {
    platform::AppOptions o;
    o.headless = true;
    o.errorBoxes = false;
    return o;
}

void BM_Application(benchmark::State& state) {
    GameFolder folder;
    for (auto _ : state) {
        auto app = std::make_unique<platform::Application>(headless());
        benchmark::DoNotOptimize(app.get());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

void BM_FormAndFirstFrame(benchmark::State& state) {
    GameFolder folder;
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
    GameFolder folder;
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
