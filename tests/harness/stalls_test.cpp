// A box held open or a handler that holds the thread leaves the timers
// behind: each then ticks once for all it missed and keeps its phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/harness/round_fixture.h"

namespace {

using platform::Micros;

// What a blocking box or a long handler does to the game's time.
void holdThread(Harness& h, int ms) {
    auto& vc = dynamic_cast<platform::VirtualClock&>(h.app().clock());
    vc.set(vc.now() + Micros(ms) * 1000);
}

struct BoxCase {
    int heldMs;       // how long the box at start-up stays open
    int nextStepMs;   // the intro timer's next phase point after it
};

TEST(Stalls, ABoxHeldAtStartUpMovesTheIntroOneStep) {
    for (const BoxCase& c : {BoxCase{9000, 10000}, BoxCase{20500, 22000}}) {
        SCOPED_TRACE(c.heldMs);
        Harness h;
        holdThread(h, c.heldMs);
        h.advance(1);
        EXPECT_EQ(h->shellState.logoStep, 1);
        EXPECT_TRUE(h.shown("logo1"));
        EXPECT_TRUE(h.shown("intro"));
        h.advanceMicros(Micros(c.nextStepMs) * 1000 - 1 - h.now());
        EXPECT_TRUE(h.shown("logo1")) << "the next step keeps the timer's phase";
        h.advanceMicros(1);
        EXPECT_TRUE(h.shown("logo2"));
        h.advance(2000);
        EXPECT_FALSE(h.shown("intro"));
    }
}

TEST(Stalls, AFrameThatHoldsTheThreadMovesTheBigBallOneStep) {
    Harness h;
    roundtest::startRound(h, 1);
    ASSERT_TRUE(h.advanceUntil([&] { return h->bigBall.active == 1; }, 200));
    h.advance(500);   // well into the field, clear of the walls
    std::vector<std::pair<Micros, int>> steps;   // time and place of each movers tick
    auto movers = h->Timer1->onTimer;
    h->Timer1->onTimer = [&, movers] {
        movers();
        steps.emplace_back(h.now(), h->bigBall.x);
    };
    Micros stallEnd = -1;
    int xBefore = 0;
    auto frame = h->DXTimer1->onTimer;
    h->DXTimer1->onTimer = [&, frame] {
        frame();
        if (stallEnd >= 0) return;
        xBefore = h->bigBall.x;
        holdThread(h, 45);
        stallEnd = h.now();
    };
    h.advance(100);
    ASSERT_GE(stallEnd, 0);
    int atOnce = 0, xAfter = 0;
    Micros lastBefore = -1, firstAfter = -1;
    for (const auto& [at, x] : steps) {
        if (at < stallEnd) lastBefore = at;
        else if (at == stallEnd) ++atOnce, xAfter = x;
        else if (firstAfter < 0) firstAfter = at;
    }
    EXPECT_EQ(atOnce, 1) << "one movers tick stands for the 45 ms";
    EXPECT_EQ(std::abs(xAfter - xBefore), 3) << "the big ball moved one step, not several";
    ASSERT_GE(lastBefore, 0);
    ASSERT_GE(firstAfter, 0);
    EXPECT_EQ((firstAfter - lastBefore) % 10000, 0) << "the movers keep their phase";
}

}  // namespace
