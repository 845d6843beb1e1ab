// The swatter's frames and swats in a mode-2 round.
#include <gtest/gtest.h>

#include "tests/harness/round_fixture.h"

using namespace roundtest;
namespace vk = platform::vk;

namespace {

class Swatter : public ::testing::Test {
protected:
    void SetUp() override {
        startRound(h, 2);
        h.advance(50);
    }
    // Keeps every active fly high above the swatter's reach, except those
    // that `inZone` wants low in front of it.
    void hold(const std::function<bool(int k)>& inZone) {
        for (int k = 1; k <= 4; ++k) {
            TMover& f = h->fly(k);
            if (f.active == 0) continue;
            if (inZone(k)) {
                f.x = h->player.x + 10;
                f.y = 340;
            } else {
                f.x = 100 + 60 * k;
                f.y = 50;
            }
        }
    }
    void swing() {
        h.keyDown(vk::Up);
        ASSERT_TRUE(stepUntil(h, [&] { hold([](int) { return false; }); },
                              [&] { return h->player.swatReady == 0; }, 40));
        h.keyUp(vk::Up);
    }
    // The frames shown, one entry per change, until the swatter rests again.
    std::vector<int> framesUntilRest(const std::function<bool(int k)>& inZone) {
        std::vector<int> seen;
        int last = h->player.swatterFrame;
        stepUntil(
            h, [&] { hold(inZone); },
            [&] {
                const int now = h->player.swatterFrame;
                if (now != last) seen.push_back(now);
                last = now;
                return now == 0 && !h->placka->enabled() && !seen.empty();
            },
            1000);
        return seen;
    }
    Harness h;
};

TEST_F(Swatter, MissShowsOneToEightThenRests) {
    swing();
    const std::vector<int> seen = framesUntilRest([](int) { return false; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(h->roundState.swatCount, 0);
    EXPECT_EQ(h.countSound("u"), 0);
}

TEST_F(Swatter, SwatAtFrameFiveJumpsToTheClosingFrames) {
    swing();
    h.clearSounds();
    // fly1 comes low only once frame 4 shows, so the tick reaching 5 swats it.
    const std::vector<int> seen =
        framesUntilRest([&](int k) { return k == 1 && h->player.swatterFrame >= 4 && h->player.swatterFrame <= 8; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 9, 10, 11, 12, 0}));
    EXPECT_EQ(h->roundState.swatCount, 1);
    EXPECT_EQ(h.countSound("u"), 1);
    EXPECT_EQ(h->player.swatScored, 1);
}

TEST_F(Swatter, OnlyFramesFiveToEightSwat) {
    // Low in front of the swatter from the first frame: no swat before five.
    swing();
    EXPECT_EQ(framesUntilRest([](int k) { return k == 2; }), (std::vector<int>{1, 2, 3, 4, 9, 10, 11, 12, 0}));
    EXPECT_EQ(h->roundState.swatCount, 1);

    // Arriving only once frame 8 shows is too late for this swing.
    h.advance(600);
    swing();
    EXPECT_EQ(framesUntilRest([&](int k) { return k == 3 && h->player.swatterFrame == 8; }),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(h->roundState.swatCount, 1);
}

TEST_F(Swatter, TwoFliesInTheZoneOnlyTheLowerNumberIsSwatted) {
    swing();
    h.clearSounds();
    framesUntilRest([](int k) { return k == 2 || k == 3; });
    EXPECT_EQ(h->roundState.swatCount, 1);
    EXPECT_EQ(h.countSound("u"), 1);
    // fly2 went, and came back from a corner; fly3 was never taken.
    EXPECT_EQ(h.countSound("strili"), 1);
}

TEST_F(Swatter, SwattedFlyComesBackAtTheCannonsNextTick) {
    swing();
    bool parked = false;
    ASSERT_TRUE(stepUntil(
        h, [&] { hold([&](int k) { return k == 4 && h->player.swatterFrame >= 4; }); },
        [&] {
            parked = h->fly4.active == 0 && h->fly4.x == Parked;
            return parked;
        },
        400));
    EXPECT_EQ(h->fly4.hit, 1);
    EXPECT_EQ(h->roundState.swatCount, 1);
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->fly4.active == 1; }, 30));
    EXPECT_EQ(h->fly4.hit, 0);
    const Corner& c = CornerTable[std::size_t(h->roundState.spawnCorner)];
    EXPECT_EQ(h->fly4.left, c.left);
    EXPECT_EQ(h->fly4.up, c.up);
    // The next unpaused frame clears every mark.
    h.advance(FrameMs);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(h->fly(k).hit, 0);
}

TEST_F(Swatter, SwingRunsOnThroughAPause) {
    swing();
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->roundState.paused = 1;
    const std::vector<int> seen = framesUntilRest([&](int k) { return k == 1 && h->player.swatterFrame >= 6; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 0}));
    EXPECT_EQ(h->roundState.swatCount, 1);
}

}  // namespace
