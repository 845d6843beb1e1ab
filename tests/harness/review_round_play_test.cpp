// Round rules that the other round tests leave open: the corners' own
// values, the wing beat, the hit marks in mode 2 and during a pause, and
// swings that overlap a new swing or a new round.
#include <gtest/gtest.h>

#include "tests/harness/round_fixture.h"

using namespace roundtest;
namespace vk = platform::vk;

namespace {

// A generator state whose next Random(4) is `row`.
std::uint32_t stateDrawing(int row) {
    for (std::uint32_t s = 0;; ++s) {
        RandomGenerator g;
        g.seed(s);
        if (g.next(4) == row) return s;
    }
}

struct CornerCase {
    int row, x, y;
    Flag left, up;
};

class CannonCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CannonCorner, BigBallStartsFromTheDrawnRow) {
    const CornerCase& c = GetParam();
    Harness h;
    startRound(h, 1);
    h->Timer1->setEnabled(false);   // no step after the shot
    h->random.seed(stateDrawing(c.row));
    ASSERT_TRUE(stepUntil(h, {}, [&] { return !h->dela->enabled(); }, 20));
    EXPECT_EQ(h->roundState.spawnCorner, c.row);
    EXPECT_EQ(h->bigBall.x, c.x);
    EXPECT_EQ(h->bigBall.y, c.y);
    EXPECT_EQ(h->bigBall.left, c.left);
    EXPECT_EQ(h->bigBall.up, c.up);
    EXPECT_EQ(h->bigBall.active, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, CannonCorner,
                         ::testing::Values(CornerCase{0, 4, 0, 0, 0}, CornerCase{1, 545, 1, 1, 0},
                                           CornerCase{2, 542, 360, 1, 1}, CornerCase{3, 1, 360, 0, 1}));

TEST(WingBeat, RunsOneToTenAtEveryMoversTickWithNoFlyOnTheField) {
    Harness h;
    startRound(h, 1);
    std::vector<int> seen;
    std::vector<platform::Micros> at;
    int last = h->roundState.wingFrame;
    ASSERT_EQ(last, 1);
    stepUntil(
        h, {},
        [&] {
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(h->fly(k).active, 0);
            if (h->roundState.wingFrame != last) {
                last = h->roundState.wingFrame;
                seen.push_back(last);
                at.push_back(h.now());
            }
            return seen.size() == 12;
        },
        200);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3}));
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 10000) << i;
}

// Turning is counted per frame: the big ball 4, the thrown ball 8, each kept
// in 0..255; an inactive clock and the flies do not turn.
TEST(FrameTurns, PerFrameAndOnlyTheActiveBodies) {
    Harness h;
    startRound(h, 1);
    h.advance(20);
    h->Timer1->setEnabled(false);
    h->hodinky->setEnabled(false);
    h->bigBall.x = 200;
    h->bigBall.y = 200;
    h->bigBall.spin = 0;
    h->bigBall.angle = 0;
    h->clock.angle = 50;
    h->fly1.active = 1;
    h->fly1.x = 300;
    h->fly1.y = 100;
    h->fly1.angle = 7;
    h->ball.angle = 0;
    const long long f0 = h->DXDraw1->presentCount();
    h.advance(10 * FrameMs);
    const int n = int(h->DXDraw1->presentCount() - f0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(h->bigBall.angle, (256 - 4 * n % 256) % 256);
    EXPECT_EQ(h->ball.angle, 8 * n % 256);
    EXPECT_EQ(h->clock.angle, 50);
    EXPECT_EQ(h->fly1.angle, 7);
}

// Whatever left the figure out of its range, the next frame brings it back.
TEST(FrameBounds, FigureIsPutBackInRange) {
    Harness h;
    startRound(h, 1);
    h.advance(20);
    for (const auto& [from, to] : {std::pair{40, 100}, std::pair{99, 100}, std::pair{425, 424}, std::pair{900, 424}}) {
        h->player.x = from;
        h.advance(FrameMs);
        EXPECT_EQ(h->player.x, to) << from;
    }
}

// In mode 2 every unpaused frame writes 0 over the six hit marks; a paused
// frame tests nothing and leaves them, yet still arms the cannons, which
// bring a swatted fly back while the field stands still.
TEST(ModeTwoFrame, HitMarksAndTheCannonsAcrossAPause) {
    Harness h;
    startRound(h, 2);
    h.advance(50);
    for (int i = 0; i < MoverCount; ++i) h->mover(i).hit = 1;
    h.advance(FrameMs);
    for (int i = 0; i < MoverCount; ++i) EXPECT_EQ(h->mover(i).hit, 0) << i;

    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->roundState.paused = 1;
    h.advance(FrameMs);
    for (int i = 0; i < MoverCount; ++i) h->mover(i).hit = 1;
    h->dela->setEnabled(false);
    h.advance(FrameMs);
    for (int i = 0; i < MoverCount; ++i) EXPECT_EQ(h->mover(i).hit, 1) << i;
    EXPECT_TRUE(h->dela->enabled());

    // As the swatter leaves a fly: marked, parked.
    parkMover(h->fly3);
    h.clearSounds();
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->fly3.active == 1; }, 30));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"strili"});
    EXPECT_EQ(h->fly3.hit, 0);
    const Corner& c = CornerTable[std::size_t(h->roundState.spawnCorner)];
    h.advance(200);
    EXPECT_EQ(h->fly3.x, c.x);
    EXPECT_EQ(h->fly3.y, c.y);
    EXPECT_EQ(h->fly1.hit, 1);   // still no hit test
}

// Mode 2 with every fly kept high, out of the swatter's reach, except as
// `low` asks.
class Swings : public ::testing::Test {
protected:
    void SetUp() override {
        startRound(h, 2);
        h.advance(50);
    }
    void hold(const std::function<bool(int k)>& low) {
        for (int k = 1; k <= 4; ++k) {
            TMover& f = h->fly(k);
            if (f.active == 0) continue;
            f.x = low(k) ? h->player.x + 10 : 100 + 60 * k;
            f.y = low(k) ? 340 : 50;
        }
    }
    void startSwing() {
        h.keyDown(vk::Up);
        ASSERT_TRUE(stepUntil(h, [&] { hold([](int) { return false; }); },
                              [&] { return h->player.swatReady == 0; }, 40));
    }
    Harness h;
};

// A swing that starts while a swat's closing frames show ends them at the
// next tick; its own animation starts from frame 1.
TEST_F(Swings, NewSwingCutsTheClosingFramesShort) {
    startSwing();   // Up stays held: the next swing comes as soon as the lock-out ends
    std::vector<int> seen;
    int last = 0;
    bool readyAgain = false;
    platform::Micros secondSwing = 0, cut = 0;
    stepUntil(
        h, [&] { hold([&](int k) { return k == 1 && h->player.swatterFrame == 7; }); },
        [&] {
            if (h->player.swatReady == 1) readyAgain = true;
            if (readyAgain && secondSwing == 0 && h->player.swatReady == 0) {
                secondSwing = h.now();
                EXPECT_GE(h->player.swatterFrame, 9) << "closing frames";
                EXPECT_LE(h->player.swatterFrame, 12) << "closing frames";
                EXPECT_EQ(h->player.swatScored, 0);
            }
            const int now = h->player.swatterFrame;
            if (now != last) {
                seen.push_back(now);
                if (now == 0 && secondSwing != 0 && cut == 0) cut = h.now();
            }
            last = now;
            return cut != 0 && now == 1;
        },
        1500);
    h.keyUp(vk::Up);
    ASSERT_NE(secondSwing, 0);
    ASSERT_NE(cut, 0);
    EXPECT_EQ(h->roundState.swatCount, 1);
    // The swat on frame 8 jumps to 9; the new swing ends the closing frames
    // at the next tick, before 12 is due, and its own animation starts over.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 0, 1}));
    EXPECT_LE(cut - secondSwing, 30000);
    EXPECT_GE(h.now() - secondSwing, 200000);
}

// A swing of a round left with Esc runs on into a new mode-2 round.
TEST_F(Swings, SwingOfAnAbandonedRoundRunsOnInTheNext) {
    startSwing();
    h.keyUp(vk::Up);
    ASSERT_TRUE(stepUntil(h, [&] { hold([](int) { return false; }); },
                          [&] { return h->player.swatterFrame == 3; }, 400));
    h.tap(vk::Escape);
    ASSERT_EQ(h->shellState.inGame, 0);
    ASSERT_TRUE(h->placka->enabled());

    h.moveOnto("start1");
    h.clickOn("start2");
    ASSERT_TRUE(h.shown("vybersi"));
    h.moveOnto("mod2a");
    clickMode(h, 2);
    EXPECT_EQ(h->player.swatterFrame, 3);
    EXPECT_TRUE(h->placka->enabled());

    std::vector<int> seen;
    int last = 3;
    stepUntil(
        h, [&] { hold([](int) { return false; }); },
        [&] {
            if (h->player.swatterFrame != last) seen.push_back(last = h->player.swatterFrame);
            return !h->placka->enabled();
        },
        400);
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(h->player.swatReady, 1);   // the new round may swing at once
}

}  // namespace
