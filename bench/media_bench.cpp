// Decoding every medium the program carries: all pictures and sprites into
// bitmaps and all sounds into the mixer's format. Target: under 60 ms for all.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "assets/embedded.h"
#include "platform/bitmap.h"
#include "platform/sound.h"

namespace {

// substr stops at the end of s, so a name shorter than the prefix compares unequal instead of
// throwing.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Gives "jpg" for "pictures/start1.jpg". Without a dot, npos + 1 wraps to 0 and the whole name
// comes back.
std::string_view extension(std::string_view name) { return name.substr(name.rfind('.') + 1); }
std::string_view stem(std::string_view name) {
    const auto slash = name.rfind('/');
    // For "pictures/start1.jpg" the slash is at 8 and the dot at 15, so 15 - 8 - 1 = 6 characters
    // from 9 give "start1". Without a slash the unsigned sums wrap and the part starts at 0.
    return name.substr(slash + 1, name.rfind('.') - slash - 1);
}

// The folder decides, not the extension, so "form.txt" is neither a picture nor a sound.
bool isPicture(const EmbeddedFile& f) { return startsWith(f.name, "pictures/") || startsWith(f.name, "sprites/"); }
bool isSound(const EmbeddedFile& f) { return startsWith(f.name, "sounds/"); }

// Decodes every picture whose kind is `only` (every picture when empty); returns the count.
int decodePictures(std::string_view only) {
    int n = 0;
    for (const EmbeddedFile* f = embeddedBegin(); f != embeddedEnd(); ++f) {
        if (!isPicture(*f)) continue;
        const std::string_view kind = extension(f->name);
        // An exact match, case included.
        if (!only.empty() && kind != only) continue;
        auto b = platform::Bitmap::decode(f->data, f->size, kind);
        // Reading one pixel makes the decoded bitmap count as used.
        benchmark::DoNotOptimize(b->pixel(0, 0));
        ++n;
    }
    return n;
}

int addSounds() {
    // A new mixer for each pass, so every pass starts with no sounds in it; making and destroying
    // it is part of the time.
    platform::Mixer mixer(false);
    int n = 0;
    for (const EmbeddedFile* f = embeddedBegin(); f != embeddedEnd(); ++f) {
        if (!isSound(*f)) continue;
        mixer.addWave(std::string(stem(f->name)), f->data, f->size);
        ++n;
    }
    return n;
}

void BM_AllMedia(benchmark::State& state) {
    int pictures = 0, sounds = 0;
    for (auto _ : state) {
        pictures = decodePictures("");
        sounds = addSounds();
    }
    // With an empty table the loops do nothing and would report a splendid time, so that is turned
    // into an error.
    if (pictures == 0 || sounds == 0) state.SkipWithError("no embedded media in this build");
    // Each pass overwrites the counts, so these are files per pass, not totals over the run.
    state.counters["pictures"] = pictures;
    state.counters["sounds"] = sounds;
}

// Per kind, to see where the time goes.
void BM_PicturesOfKind(benchmark::State& state, const char* kind) {
    int n = 0;
    for (auto _ : state) n = decodePictures(kind);
    if (n == 0) state.SkipWithError("no picture of this kind");
    state.counters["files"] = n;
}

void BM_Sounds(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) n = addSounds();
    if (n == 0) state.SkipWithError("no sounds");
    state.counters["files"] = n;
}

}  // namespace

BENCHMARK(BM_AllMedia)->Unit(benchmark::kMillisecond);
// The first jpg is the label in the report; the string is what decodePictures compares with the
// extension, so it has no dot.
BENCHMARK_CAPTURE(BM_PicturesOfKind, jpg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PicturesOfKind, bmp, "bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PicturesOfKind, gif, "gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PicturesOfKind, dib, "dib")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sounds)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
