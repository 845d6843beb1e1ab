// Whole rounds played by a scripted player with seeded random habits, at
// virtual speed; the score is recomputed from the hits seen along the way.
#include <gtest/gtest.h>

#include <random>

#include "tests/harness/round_fixture.h"

using namespace roundtest;
namespace vk = platform::vk;

namespace {

// A step this short holds at most one frame, which is what lets the tests demand at most one hit
// per step.
constexpr int StepMs = 4;   // finer than a frame and than the cannons

// Holds at most one arrow, towards `targetX` with some slack, and the up key
// now and then.
class Player {
public:
    // Keeps a reference, so the harness must outlive the player. The same seed repeats the same
    // habits only with the same standard library, as the distributions are not fixed by the C++
    // standard.
    Player(Harness& h, unsigned seed) : h_(h), rng_(seed) {}
    void act(int targetX, bool wantUp) {
        // The first call decides at once, since wait_ starts at 0. After that the keys stay as
        // they are for 5 to 30 calls, which is 20 to 120 ms at 4 ms a step.
        if (--wait_ > 0) return;
        wait_ = std::uniform_int_distribution<int>(5, 30)(rng_);
        const int centre = h_->player.x + 23;
        // Dead zone round the figure's centre. With x = 260 the centre is 283, and a slack of 10
        // leaves both arrows up for targets from 273 to 293.
        const int slack = std::uniform_int_distribution<int>(0, 30)(rng_);
        int arrow = 0;
        // One decision in ten ignores the target and picks an arrow at random.
        if (std::uniform_int_distribution<int>(0, 9)(rng_) == 0)
            arrow = std::uniform_int_distribution<int>(0, 1)(rng_) ? vk::Left : vk::Right;
        else if (targetX < centre - slack)
            arrow = vk::Left;
        else if (targetX > centre + slack)
            arrow = vk::Right;
        setKey(vk::Left, arrow == vk::Left);
        setKey(vk::Right, arrow == vk::Right);
        // Pressed two times in three when wanted. Without wantUp no number is drawn, so a change
        // in the caller's wishes also shifts all later random choices.
        setKey(vk::Up, wantUp && std::uniform_int_distribution<int>(0, 2)(rng_) != 0);
    }
    void release() {
        setKey(vk::Left, false);
        setKey(vk::Right, false);
        setKey(vk::Up, false);
    }

private:
    // Sends a key event only when the state changes, so a key kept down gives one press, not one
    // per decision.
    void setKey(int code, bool down) {
        const bool held = h_->DXInput1.held(code);
        if (down && !held) h_.keyDown(code);
        if (!down && held) h_.keyUp(code);
    }
    Harness& h_;
    std::mt19937 rng_;
    int wait_ = 0;
};

TEST(ScriptedRound, ModeOne) {
    Harness h;
    startRound(h, 1);
    h->mode1Record.bestScore = 1000000;   // no name entry
    Player player(h, 20240601u);
    std::mt19937 rng(7);
    int splits = 0, flyHits = 0, goodClocks = 0, badClocks = 0;
    // A guard against a round that never ends: 100000 steps, or 400 s of virtual time. If it runs
    // out, the check for gameover after the loop fails.
    int maxSteps = 400000 / StepMs;
    while (!h.shown("gameover") && maxSteps-- > 0) {
        // Aim at the big ball or the lowest fly on the field.
        int target = 280, lowest = -100000;
        if (h->bigBall.active) target = h->bigBall.x + 10;
        for (int k = 1; k <= 4; ++k)
            if (h->fly(k).active && h->fly(k).y > lowest) {
                // Larger y is lower on screen. Any active fly replaces the big ball as target.
                lowest = h->fly(k).y;
                target = h->fly(k).x + 10;
            }
        player.act(target, std::uniform_int_distribution<int>(0, 3)(rng) != 0);

        // Hits are not reported by the game, so they are found by comparing the active flags
        // before and after the step.
        Flag before[MoverCount];
        for (int i = 0; i < MoverCount; ++i) before[i] = h->mover(i).active;
        const int radost = h.countSound("radost"), smich = h.countSound("smich");
        const int score = h->roundState.score;
        h.advance(StepMs);
        if (h.shown("gameover")) break;
        if (before[BigBall] && !h->bigBall.active) {
            ++splits;
            // The split must switch on all four flies in the very step that removes the big ball.
            for (int k = 1; k <= 4; ++k) ASSERT_EQ(h->fly(k).active, 1);
        }
        for (int k = 1; k <= 4; ++k)
            if (before[k] && !h->fly(k).active) ++flyHits;
        if (before[ClockBonus] && !h->clock.active) {
            // The sound tells which kind of clock was hit. A clock that goes without either sound
            // is not counted.
            if (h.countSound("radost") > radost) ++goodClocks;
            if (h.countSound("smich") > smich) ++badClocks;
        }
        // At most one reaction per step, so the score moves by one award.
        const int gained = h->roundState.score - score;
        ASSERT_TRUE(gained == 0 || gained == 25 || gained == 50) << gained;
    }
    player.release();
    ASSERT_TRUE(h.shown("gameover"));
    // For example, 2 splits and 5 flies make 50 + 250 = 300.
    const int expected = 25 * splits + 50 * flyHits;
    EXPECT_EQ(h.caption("body"), std::to_string(expected));
    EXPECT_EQ(h->roundState.lastScore, expected);
    EXPECT_EQ(h.countSound("radost"), splits + flyHits + goodClocks);
    EXPECT_FALSE(h.shown("Edit1"));
    EXPECT_FALSE(h.shown("gameover2"));
    // The seed gives a game with something in it.
    EXPECT_GT(splits, 0);
    EXPECT_GT(flyHits, 0);
    EXPECT_GT(h.countSound("hod"), 10);
    // Written to the test report only; nothing is checked against it.
    RecordProperty("splits", splits);
    RecordProperty("flyHits", flyHits);
    RecordProperty("clocks", goodClocks + badClocks);
}

TEST(ScriptedRound, ModeTwo) {
    Harness h;
    startRound(h, 2);
    Player player(h, 99u);
    std::mt19937 rng(3);
    int swats = 0;
    // 50000 steps or 200 s, enough for a round that starts with 120 s on the clock.
    int maxSteps = 200000 / StepMs;
    while (!h.shown("gameover2") && maxSteps-- > 0) {
        int target = 280, lowest = -100000;
        for (int k = 1; k <= 4; ++k)
            if (h->fly(k).active && h->fly(k).y > lowest) {
                lowest = h->fly(k).y;
                target = h->fly(k).x + 10;
            }
        // Swings for sure once a fly is below y = 250, otherwise one time in six. With no active
        // fly, lowest stays at -100000 and only the random part applies.
        player.act(target, lowest > 250 || std::uniform_int_distribution<int>(0, 5)(rng) == 0);

        // Indexed by fly number, so slot 0 is not used.
        Flag before[5];
        for (int k = 1; k <= 4; ++k) before[k] = h->fly(k).active;
        const int u = h.countSound("u");
        h.advance(StepMs);
        int gone = 0;
        for (int k = 1; k <= 4; ++k) gone += before[k] && !h->fly(k).active;
        ASSERT_LE(gone, 1);
        // Each fly that goes must be matched by exactly one "u" sound in the same step, and no
        // such sound may come without one.
        ASSERT_EQ(h.countSound("u") - u, gone);
        swats += gone;
        ASSERT_EQ(h->clock.active, 0);
    }
    player.release();
    ASSERT_TRUE(h.shown("gameover2"));
    EXPECT_EQ(h.caption("Label6"), std::to_string(swats));
    EXPECT_EQ(h->roundState.swatCount, swats);
    EXPECT_FALSE(h.shown("gameover"));
    EXPECT_EQ(h.countSound("hod"), 0);
    EXPECT_GT(swats, 0);
    RecordProperty("swats", swats);
}

}  // namespace
