// The window repaints only what changed, and the play surface draws again
// only the tiles where a draw differs from the frame before. A scripted
// round, played once so and once repainting everything every time, must
// show the same window at every frame: moving, throwing, hits, the clock
// bonus, pausing, a tooltip, the end of the round and its game-over panel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/harness/round_fixture.h"

namespace {

using roundtest::FrameMs;

std::uint64_t hashOf(const platform::Bitmap& b) {
    const auto* s = static_cast<const SDL_Surface*>(b.native());
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            h = (h ^ (p & 0x00FFFFFFu)) * 1099511628211ull;
        }
    }
    return h;
}

// The window's hash after every frame of the script.
std::vector<std::uint64_t> play(int mode, bool repaintWhole) {
    HarnessOptions o;
    o.repaintWhole = repaintWhole;
    Harness h(o);
    roundtest::startRound(h, mode);
    std::vector<std::uint64_t> frames;
    const int seconds = 30;
    for (int f = 0; f < seconds * 1000 / FrameMs; ++f) {
        const int t = f * FrameMs;
        if (t % 2400 == 0) h.keyDown(platform::vk::Right);
        if (t % 2400 == 1200 - 1200 % FrameMs) h.keyUp(platform::vk::Right), h.keyDown(platform::vk::Left);
        if (t % 2400 == 2400 - FrameMs) h.keyUp(platform::vk::Left);
        if (f % 19 == 0) h.tap(platform::vk::Up);
        if (f == 600 || f == 700) h.tap('P');              // pause and go on
        if (f == 800) h.moveOnto(mode == 1 ? "Image9" : "Image26");   // the "MENU" tooltip
        if (f == 1000) h.move(300, 250);
        if (f == 1500) h->roundState.timeLeft = 2;         // the end comes within this run
        h.advance(FrameMs);
        frames.push_back(hashOf(h.app().windowPixels()));
    }
    EXPECT_TRUE(h.shown(mode == 1 ? "gameover" : "gameover2")) << "the round should have ended";
    return frames;
}

class PartialRepaint : public ::testing::TestWithParam<int> {};

TEST_P(PartialRepaint, ShowsWhatAWholeRepaintShowsAtEveryFrame) {
    const std::vector<std::uint64_t> partial = play(GetParam(), false), whole = play(GetParam(), true);
    ASSERT_EQ(partial.size(), whole.size());
    for (std::size_t f = 0; f < partial.size(); ++f) ASSERT_EQ(partial[f], whole[f]) << "first differing frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Modes, PartialRepaint, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& p) { return "Mode" + std::to_string(p.param); });

}  // namespace
