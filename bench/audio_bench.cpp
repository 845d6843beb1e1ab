// The audio thread's share of the CPU: one 1024-frame block (23 ms of sound)
// with several effects and the music, and the music's decode rate. Targets:
// a block well under 0.1 ms; decoding at least 20 times faster than it plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/sound.h"

namespace {

std::vector<std::uint8_t> wave(int frames) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    std::uint32_t bytes = std::uint32_t(frames) * 2;
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(bytes >> (8 * i)));
    for (int i = 0; i < frames; ++i) { b.push_back(std::uint8_t(i * 37)); b.push_back(std::uint8_t(i >> 3)); }
    std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + std::size_t(i)] = std::uint8_t(riff >> (8 * i));
    return b;
}

void BM_MixBlock(benchmark::State& state) {
    platform::Mixer m(false);
    auto w = wave(22050 * 60);   // a minute at 22050 Hz: no voice ends during the run
    m.addWave("w", w.data(), w.size());
    for (int i = 0; i < state.range(0); ++i) m.play("w");
    m.setMusicSource([](std::int16_t* out, int frames) {
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::int16_t(i * 13);
        return frames;
    });
    std::vector<std::int16_t> out(2048);
    for (auto _ : state) {
        m.mixInto(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(4)->Arg(16);

void BM_DecodeMusic(benchmark::State& state) {
    // The build passes this file by its absolute path; the repository is two up.
    std::string path = (std::filesystem::path(__FILE__).parent_path().parent_path() / "data/music.ogg").string();
    if (!std::filesystem::exists(path) || !platform::loadOggLibraries(platform::oggLibraryNames()).empty()) {
        state.SkipWithError("no music file or no Ogg libraries");
        return;
    }
    platform::Mixer m(false);
    platform::MusicOutput music(m, path);
    music.run();
    if (!music.waitUntilSettled(5000)) {
        state.SkipWithError("music did not open");
        return;
    }
    std::vector<std::int16_t> out(2048);
    std::int64_t frames = 0;
    for (auto _ : state) {
        // One second of music, taken as fast as the worker can decode it.
        std::int64_t target = frames + 44100;
        while (frames < target) {
            if (music.framesProduced() - frames < 1024) { std::this_thread::yield(); continue; }
            m.mixInto(out.data(), 1024);
            frames += 1024;
        }
    }
    state.SetItemsProcessed(frames);
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / 44100, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMusic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
