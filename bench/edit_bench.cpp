// The e-mail field of the send dialog holding a long pasted text: a click
// into it, and drawing it focused with the caret at the end, with the caret
// in the middle and with a selection. Target: under 5 ms each at 1 MB.
// The argument is the text's length in characters.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

constexpr int Home = 36, Right = 39;

std::string address(std::size_t n) {
    static const std::string unit = "tobrik.player-";
    std::string s;
    s.reserve(n);
    while (s.size() < n) s += unit[s.size() % unit.size()];
    return s;
}

enum class Caret { End, Middle, Selection };

// The send dialog open and the field holding `n` characters, pasted as a
// player would; the caret where `where` says.
bool openWithText(Harness& h, std::size_t n, Caret where) {
    h.skipIntro();
    h.moveOnto("score1");
    if (!h.shown("score2")) h->score2->show();
    h.clickOn("score2");
    h.clickOn("Image22");
    if (!h.shown("conf")) return false;
    h.clickOn("mail");
    h.tap(Home);
    h.tap(35, true);   // shift+end: the placeholder is replaced
    const std::string text = address(n);
    if (where == Caret::End) {
        h.setClipboard(text);
        h.tap('V', false, true);
    } else {
        // The second half first, then the first half in front of it: the
        // caret ends in the middle without a key per character.
        h.setClipboard(text.substr(n / 2));
        h.tap('V', false, true);
        h.tap(Home);
        h.setClipboard(text.substr(0, n / 2));
        h.tap('V', false, true);
        if (where == Caret::Selection)
            for (int k = 0; k < 12; ++k) h.tap(Right, true);
    }
    (void)h.windowPixel(0, 0);
    return h.caption("mail") == text;
}

void BM_ClickIntoField(benchmark::State& state) {
    Harness h;
    if (!openWithText(h, std::size_t(state.range(0)), Caret::End)) {
        state.SkipWithError("the field did not take the text");
        return;
    }
    const platform::Rect r = h.control("mail").windowRect();
    for (auto _ : state) {
        h.click(r.x + r.w / 2, r.y + r.h / 2);
        benchmark::DoNotOptimize(h->mail->caret());
    }
}

void drawField(benchmark::State& state, Caret where) {
    Harness h;
    if (!openWithText(h, std::size_t(state.range(0)), where)) {
        state.SkipWithError("the field did not take the text");
        return;
    }
    platform::Ui& ui = h.app().ui();
    const platform::Rect r = h.control("mail").visibleRect();
    for (auto _ : state) {
        ui.markDirty(r);
        benchmark::DoNotOptimize(h.windowPixel(r.x + 5, r.y + 5));
    }
}

void BM_DrawCaretAtEnd(benchmark::State& state) { drawField(state, Caret::End); }
void BM_DrawCaretInMiddle(benchmark::State& state) { drawField(state, Caret::Middle); }
void BM_DrawSelection(benchmark::State& state) { drawField(state, Caret::Selection); }

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(20000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ClickIntoField)->Apply(sizes);
BENCHMARK(BM_DrawCaretAtEnd)->Apply(sizes);
BENCHMARK(BM_DrawCaretInMiddle)->Apply(sizes);
BENCHMARK(BM_DrawSelection)->Apply(sizes);
BENCHMARK_MAIN();
