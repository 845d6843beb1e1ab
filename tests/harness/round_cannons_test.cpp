// The cannons of both modes and the clock bonus's timeline.
#include <gtest/gtest.h>

#include "tests/harness/round_fixture.h"

using namespace roundtest;

namespace {

// Mode 1 with the big ball out of the way, so no throw or hit disturbs the clock.
class ClockBonusTimeline : public ::testing::Test {
protected:
    // The 20 ms let the first shot happen before the big ball is parked; parked any earlier, it
    // would be launched again afterwards. The start time is taken first, so those 20 ms count in
    // sinceStart().
    void SetUp() override {
        startRound(h, 1);
        start = h.now();
        h.advance(20);   // the first cannon shot
        parkMover(h->bigBall);
    }
    // Milliseconds since the round started.
    int sinceStart() const { return int((h.now() - start) / 1000); }
    // Takes a moment on the round's own time line, not a duration: at 22005, advanceTo(36995) runs
    // 14990 ms. Targets within a test must therefore rise.
    void advanceTo(int ms) { h.advance(ms - sinceStart()); }
    Harness h;
    platform::Micros start = 0;
};

// Two timers hand over to each other: hodinky waits 22 s and brings the clock in, Timer2 takes it
// out 15 s later and starts hodinky again, so 22 + 15 = 37 and 37 + 22 = 59. Each change is
// bracketed by looks 5 ms before and after.
TEST_F(ClockBonusTimeline, EntersAt22LeavesAt37AndReturnsAt59) {
    advanceTo(21995);
    EXPECT_EQ(h->clock.active, 0);
    EXPECT_EQ(h.countSound("bonus"), 0);
    // Drawing from a copy foretells the round's next numbers without using them up. The kind must
    // be drawn before the corner, as the entry does.
    RandomGenerator predict = h->random;
    const int kind = predict.next(2);
    const int corner = predict.next(4);
    advanceTo(22005);
    ASSERT_EQ(h->clock.active, 1);
    EXPECT_EQ(h.countSound("bonus"), 1);
    EXPECT_EQ(h->roundState.clockKind, kind);
    EXPECT_EQ(h->roundState.clockCorner, corner);
    EXPECT_EQ(h->clock.left, CornerTable[std::size_t(corner)].left);
    EXPECT_EQ(h->clock.up, CornerTable[std::size_t(corner)].up);
    EXPECT_TRUE(h->Timer2->enabled());
    EXPECT_FALSE(h->hodinky->enabled());

    advanceTo(36995);
    EXPECT_EQ(h->clock.active, 1);
    advanceTo(37005);
    EXPECT_EQ(h->clock.active, 0);
    EXPECT_EQ(h->clock.x, Parked);
    EXPECT_EQ(h->clock.y, Parked);
    EXPECT_TRUE(h->hodinky->enabled());
    EXPECT_FALSE(h->Timer2->enabled());

    advanceTo(58995);
    EXPECT_EQ(h->clock.active, 0);
    advanceTo(59005);
    EXPECT_EQ(h->clock.active, 1);
    EXPECT_EQ(h.countSound("bonus"), 2);
}

// The hit itself starts hodinky, so the next entry is due 22 s after the hit and not at 59 s.
TEST_F(ClockBonusTimeline, HitFiveSecondsAfterEntryRearmsFromTheHit) {
    advanceTo(22005);
    ASSERT_EQ(h->clock.active, 1);
    advanceTo(27000);
    // The kind was drawn at random on entry; 0 is forced here for the clock that adds ten.
    h->roundState.clockKind = 0;
    const int timeBefore = h->roundState.timeLeft;
    h.clearSounds();
    ASSERT_TRUE(shootAt(h, h->clock, ClockBonus, [&] { return h->clock.active == 0; }));
    // How long the throw takes is not fixed, so the moment of the hit is measured and the later
    // looks are reckoned from it.
    const int hitAt = sinceStart();
    EXPECT_EQ(h->roundState.timeLeft, timeBefore + 10);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"radost"});
    EXPECT_EQ(h->clock.x, Parked);
    EXPECT_TRUE(h->hodinky->enabled());
    EXPECT_TRUE(h->Timer2->enabled());   // a hit leaves it running
    EXPECT_TRUE(h->tkolize->enabled());

    // Timer2 still fires 15 s after the entry, finding hodinky already counting.
    advanceTo(37005);
    EXPECT_FALSE(h->Timer2->enabled());
    EXPECT_TRUE(h->hodinky->enabled());
    EXPECT_EQ(h->clock.active, 0);

    // The sounds were cleared after the first entry, so the return is counted as the first
    // "bonus".
    advanceTo(hitAt + 22000 - 10);
    EXPECT_EQ(h->clock.active, 0);
    EXPECT_EQ(h.countSound("bonus"), 0);
    advanceTo(hitAt + 22000 + 10);
    EXPECT_EQ(h->clock.active, 1);
    EXPECT_EQ(h.countSound("bonus"), 1);
}

TEST_F(ClockBonusTimeline, BadClockTakesTenAndLaughs) {
    advanceTo(22005);
    ASSERT_EQ(h->clock.active, 1);
    h->roundState.clockKind = 1;
    const int timeBefore = h->roundState.timeLeft;
    h.clearSounds();
    ASSERT_TRUE(shootAt(h, h->clock, ClockBonus, [&] { return h->clock.active == 0; }));
    EXPECT_EQ(h->roundState.timeLeft, timeBefore - 10);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"smich"});
}

TEST(ModeTwoCannons, NoClockBonusEver) {
    Harness h;
    startRound(h, 2);
    // Eighty seconds reach past both entries of mode 1, at 22 s and 59 s.
    for (int s = 0; s < 80; ++s) {
        h.advance(1000);
        ASSERT_EQ(h->clock.active, 0) << s;
    }
    EXPECT_EQ(h.countSound("bonus"), 0);
    EXPECT_FALSE(h->hodinky->enabled());
    EXPECT_FALSE(h->Timer2->enabled());
    EXPECT_EQ(h->clock.x, -2000);
}

TEST(ModeTwoCannons, OneTickBringsBackEveryMissingFlyFromOneCorner) {
    Harness h;
    startRound(h, 2);
    h.advance(100);
    // Every frame re-arms the cannons, which find nothing to do.
    EXPECT_TRUE(h->dela->enabled());
    EXPECT_EQ(h.countSound("strili"), 0);

    h.advance(1);
    parkMover(h->fly2);
    parkMover(h->fly4);
    // Set beforehand so that the later check for 0 proves the launch clears the flag.
    h->fly2.hit = 1;
    h->fly4.hit = 1;
    h.clearSounds();
    RandomGenerator predict = h->random;
    // A single draw serves both flies: they share one corner, yet each gives its own "strili".
    const Corner& c = CornerTable[std::size_t(predict.next(4))];
    // Stopping as soon as fly2 is back matters, because the places are compared with the corner's
    // exact start, before any flight.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->fly2.active == 1; }, 30));
    EXPECT_EQ(h.soundNames(), (std::vector<std::string>{"strili", "strili"}));
    for (TMover* f : {&h->fly2, &h->fly4}) {
        EXPECT_EQ(f->active, 1);
        EXPECT_EQ(f->hit, 0);
        EXPECT_EQ(f->x, c.x);
        EXPECT_EQ(f->y, c.y);
        EXPECT_EQ(f->left, c.left);
        EXPECT_EQ(f->up, c.up);
    }
    EXPECT_FALSE(h->dela->enabled());
    // The next frame arms them again.
    h.advance(FrameMs);
    EXPECT_TRUE(h->dela->enabled());
}

}  // namespace
