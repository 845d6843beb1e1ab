// The frame's play logic: throws, hits, the split, the figure's keys.
#include <gtest/gtest.h>

#include <limits>

#include "tests/harness/round_fixture.h"

using namespace roundtest;
namespace vk = platform::vk;

namespace {

// Mode 1 after the first cannon shot.
class FrameLogic : public ::testing::Test {
protected:
    // By the end of this setup the cannons' timer has fired once, so a big ball is in flight and
    // dela is off; tests that want an empty field must park that ball first.
    void SetUp() override {
        startRound(h, 1);
        h.advance(20);
        ASSERT_FALSE(h->dela->enabled());
    }
    std::vector<platform::Micros> soundTimes(const std::string& name) const {
        std::vector<platform::Micros> t;
        for (const TimedEvent& e : h.sounds())
            if (e.what == name) t.push_back(e.at);
        return t;
    }
    // Presented frames serve as the clock where a rule is counted in frames, because a span of
    // milliseconds can hold one frame more or less.
    long long frames() { return h->DXDraw1->presentCount(); }
    Harness h;
};

TEST_F(FrameLogic, ThrowWaitsForTheBallToLeaveTheField) {
    parkMover(h->bigBall);   // nothing to hit
    h.clearSounds();
    h.keyDown(vk::Up);
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h.countSound("hod") == 1; }, 40));
    EXPECT_EQ(h->ball.y, 410);
    EXPECT_EQ(h->ball.x, h->player.x + 15);
    EXPECT_EQ(h->player.throwerFrame, 2);
    EXPECT_TRUE(h->itimer->enabled());
    const long long thrownIn = frames();

    // 210 ms outlasts the throwing pose: itimer puts throwerFrame back to 1 and stops itself.
    h.advance(210);
    EXPECT_EQ(h->player.throwerFrame, 1);
    EXPECT_FALSE(h->itimer->enabled());

    // Held all along, the up key throws again only once ball.y <= -40.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h.countSound("hod") == 2; }, 3000));
    // The ball rises 4 a frame from 410. After 112 frames it is at -38, still too low to allow a
    // throw; the 113th brings it to -42, and the held key throws in that same frame.
    EXPECT_EQ(frames() - thrownIn, 113);
    h.keyUp(vk::Up);
}

TEST_F(FrameLogic, LockOutAfterAHitHoldsTheNextThrow) {
    parkMover(h->bigBall);
    h->fly1.active = 1;
    h->fly1.x = 200;
    h->fly1.y = 200;
    h->roundState.fliesLeft = 4;
    h.keyDown(vk::Up);
    // The key is already down here, but shootAt puts the ball inside the field before each step,
    // so no throw can start before the hit.
    ASSERT_TRUE(shootAt(h, h->fly1, Fly1, [&] { return h->fly1.active == 0; }));
    const platform::Micros hitAt = h.now();
    EXPECT_EQ(h->ball.y, -30);
    EXPECT_EQ(h->roundState.fliesLeft, 3);
    EXPECT_EQ(h->roundState.score, 50);
    // Only the hit that brings fliesLeft to 0 arms dela; this one goes from 4 to 3.
    EXPECT_FALSE(h->dela->enabled());
    EXPECT_TRUE(h->tkolize->enabled());
    h.clearSounds();
    // The ball is past -40 three frames later, but the lock-out lasts 500 ms.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h.countSound("hod") == 1; }, 1000));
    // Times are in microseconds. The key is looked at once a frame, so the throw may come up to
    // one frame, 17 ms, after the 500 ms lock-out ends.
    const platform::Micros wait = h.now() - hitAt;
    EXPECT_GE(wait, 500000);
    EXPECT_LE(wait, 500000 + 17000);
    h.keyUp(vk::Up);
}

TEST_F(FrameLogic, HitOnTheBigBallSplitsItWhereItIs) {
    h->bigBall.x = 250;
    h->bigBall.y = 150;
    int lastX = 0, lastY = 0;
    Flag lastLeft = 0, lastUp = 0;
    h.clearSounds();
    // The second callback runs before each step and notes the big ball's place and heading,
    // because the hit itself parks the ball and wipes them out.
    ASSERT_TRUE(shootAt(
        h, h->bigBall, BigBall, [&] { return h->bigBall.active == 0; },
        [&] {
            lastX = h->bigBall.x;
            lastY = h->bigBall.y;
            lastLeft = h->bigBall.left;
            lastUp = h->bigBall.up;
        }));
    // A movers tick may have run in the same millisecond, before the frame.
    TMover stepped;
    stepped.x = lastX;
    stepped.y = lastY;
    stepped.left = lastLeft;
    stepped.up = lastUp;
    stepMover(stepped, MoverTable[BigBall]);
    // The flies must start either from the noted place or from one movers tick further on; fly1's
    // place then stands for the common origin of all four.
    const int X = h->fly1.x, Y = h->fly1.y;
    EXPECT_TRUE((X == lastX && Y == lastY) || (X == stepped.x && Y == stepped.y));
    // Each pair is {left, up}: fly1 goes right and up, fly2 left and up, fly3 right and down, fly4
    // left and down.
    const Flag dirs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(h->fly(k).active, 1) << k;
        EXPECT_EQ(h->fly(k).x, X) << k;
        EXPECT_EQ(h->fly(k).y, Y) << k;
        EXPECT_EQ(h->fly(k).left, dirs[k - 1][0]) << k;
        EXPECT_EQ(h->fly(k).up, dirs[k - 1][1]) << k;
    }
    EXPECT_EQ(h->bigBall.x, Parked);
    EXPECT_EQ(h->bigBall.y, Parked);
    EXPECT_EQ(h->roundState.score, 25);
    EXPECT_EQ(h->roundState.fliesLeft, 4);
    EXPECT_EQ(h->ball.y, -30);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"radost"});
    EXPECT_TRUE(h->tkolize->enabled());

    // The next movers tick sends them off in four directions.
    const int wing = h->roundState.wingFrame;
    // The wing frame changes on a movers tick, so its first change marks exactly one step after
    // the split.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.wingFrame != wing; }, 20));
    // The step sizes differ from fly to fly: 4 by 3, 3 by 4, 2 by 4 and 4 by 2, with left and up
    // subtracting.
    EXPECT_EQ(h->fly1.x, X + 4);
    EXPECT_EQ(h->fly1.y, Y - 3);
    EXPECT_EQ(h->fly2.x, X - 3);
    EXPECT_EQ(h->fly2.y, Y - 4);
    EXPECT_EQ(h->fly3.x, X + 2);
    EXPECT_EQ(h->fly3.y, Y + 4);
    EXPECT_EQ(h->fly4.x, X - 4);
    EXPECT_EQ(h->fly4.y, Y + 2);
}

TEST_F(FrameLogic, FourthFlyOfASplitBringsTheNextBigBall) {
    h->bigBall.x = 250;
    h->bigBall.y = 150;
    ASSERT_TRUE(shootAt(h, h->bigBall, BigBall, [&] { return h->bigBall.active == 0; }));
    for (int k = 1; k <= 4; ++k) {
        h.advance(600);   // past the lock-out; the frame tests ignore it anyway
        ASSERT_EQ(h->roundState.fliesLeft, 5 - k);
        ASSERT_TRUE(shootAt(h, h->fly(k), MoverIndex(k), [&] { return h->fly(k).active == 0; })) << k;
        EXPECT_EQ(h->roundState.fliesLeft, 4 - k);
        // The count runs 3, 2, 1, 0 over the four hits, and dela must stay off until it reaches 0.
        // The new big ball comes only when that timer fires, so it is still inactive here.
        EXPECT_EQ(h->dela->enabled(), k == 4) << k;
        EXPECT_EQ(h->bigBall.active, 0) << k;
    }
    EXPECT_EQ(h->roundState.score, 25 + 4 * 50);
    h.clearSounds();
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->bigBall.active == 1; }, 20));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"strili"});
    EXPECT_EQ(h->roundState.fliesLeft, 4);
    EXPECT_FALSE(h->dela->enabled());
}

TEST_F(FrameLogic, OnlyTheFirstMoverInTestOrderReacts) {
    parkMover(h->bigBall);
    for (TMover* m : {&h->fly2, &h->fly3, &h->clock}) {
        m->active = 1;
        m->x = 300;
        m->y = 200;
    }
    h->roundState.fliesLeft = 4;
    h->roundState.clockKind = 0;
    const int time = h->roundState.timeLeft;
    h.clearSounds();
    // fly3 and the clock are kept on fly2's hit point up to the frame.
    ASSERT_TRUE(shootAt(h, h->fly2, Fly2, [&] { return h->fly2.active == 0; }, [&] {
        h->fly3.x = h->fly2.x;
        h->fly3.y = h->fly2.y;
        h->clock.x = h->fly2.x + 5;
        h->clock.y = h->fly2.y + 5;
    }));
    EXPECT_EQ(h->fly3.active, 1);
    EXPECT_EQ(h->clock.active, 1);
    EXPECT_EQ(h->fly3.hit, 0);
    EXPECT_EQ(h->roundState.score, 50);
    EXPECT_EQ(h->roundState.fliesLeft, 3);
    // A hit on the clock would move timeLeft by 10, so an unchanged value shows that the clock did
    // not react.
    EXPECT_EQ(h->roundState.timeLeft, time);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"radost"});
}

TEST_F(FrameLogic, BothArrowsHeld) {
    h.keyDown(vk::Left);
    h.keyDown(vk::Right);
    // No time passes between the key presses and this line, so no frame has moved the figure yet.
    // Each frame then steps to 256 and back to 260.
    h->player.x = 260;
    h.advance(10 * FrameMs);
    EXPECT_EQ(h->player.x, 260);

    // At the left bound the left step is refused and the right one taken.
    h->player.x = 100;
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->player.x != 100; }, 2 * FrameMs));
    EXPECT_EQ(h->player.x, 104);
    h.advance(10 * FrameMs);
    // From 104 the left step is allowed again: 100, then back to 104, so the figure stays there.
    EXPECT_EQ(h->player.x, 104);

    // This bound proves the order of the steps: left first gives 420, then 424. With right first,
    // that step would be refused and the figure would end at 420.
    h->player.x = 424;
    h.advance(10 * FrameMs);
    EXPECT_EQ(h->player.x, 424);
    h.keyUp(vk::Left);
    h.keyUp(vk::Right);
}

TEST_F(FrameLogic, ArrowsMoveFourPixelsAFrameWithinTheBounds) {
    h.keyDown(vk::Left);
    const long long f0 = frames();
    h.advance(5 * FrameMs);
    // 5 * 17 ms is 85 ms, slightly more than five frames, so the expected distance uses the frames
    // really presented.
    EXPECT_EQ(h->player.x, 260 - 4 * int(frames() - f0));
    h.advance(100 * FrameMs);
    EXPECT_EQ(h->player.x, 100);
    h.keyUp(vk::Left);
    h.keyDown(vk::Right);
    // Crossing from 100 to 424 takes 81 frames; the rest of the time presses against the bound.
    h.advance(200 * FrameMs);
    EXPECT_EQ(h->player.x, 424);
    h.keyUp(vk::Right);
}

TEST_F(FrameLogic, PausedFrameStillWritesTheDisplays) {
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->roundState.paused = 1;
    // One frame passes under the pause before the angle and the ball's height are read, so the
    // later comparison covers paused frames only.
    h.advance(FrameMs);
    const int angle = h->bigBall.angle;
    const int ballY = h->ball.y;
    h->roundState.score = 75;
    // The clock is stopped, so this value stays put; a negative time must be shown as it is.
    h->roundState.timeLeft = -5;
    h.keyDown(vk::Left);
    h.advance(5 * FrameMs);
    EXPECT_EQ(h.caption("skore"), "75");
    EXPECT_EQ(h.caption("cas"), "-5");
    EXPECT_EQ(h->bigBall.angle, angle);
    EXPECT_EQ(h->ball.y, ballY);
    EXPECT_EQ(h->player.x, 260);
    h.keyUp(vk::Left);
}

TEST_F(FrameLogic, DisplaysShowAHitFromTheNextFrame) {
    parkMover(h->bigBall);
    h->fly1.active = 1;
    h->fly1.x = 200;
    h->fly1.y = 200;
    h->roundState.fliesLeft = 4;
    h.advance(FrameMs);
    ASSERT_TRUE(shootAt(h, h->fly1, Fly1, [&] { return h->fly1.active == 0; }));
    // A frame writes the displays before it tests for hits, and shootAt stops in the millisecond
    // of the hit, so the caption still holds the old score.
    EXPECT_EQ(h.caption("skore"), "0");
    h.advance(FrameMs);
    EXPECT_EQ(h.caption("skore"), "50");
}

TEST(FrameLogicModeTwo, SwingArmsLockOutAndPoseThenTheSwatter) {
    Harness h;
    startRound(h, 2);
    h.advance(50);
    h.keyDown(vk::Up);
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->player.swatReady == 0; }, 40));
    // The key is let go at once, or a second swing would start as soon as swatReady returns to 1.
    h.keyUp(vk::Up);
    EXPECT_EQ(h->player.throwerFrame, 2);
    EXPECT_EQ(h->player.swatScored, 0);
    EXPECT_TRUE(h->tkolize->enabled());
    EXPECT_TRUE(h->itimer->enabled());
    EXPECT_FALSE(h->placka->enabled());
    EXPECT_EQ(h->ball.y, -4000);   // never thrown in this mode
    EXPECT_EQ(h.countSound("hod"), 0);
    h.advance(200);
    // The end of the pose is what starts placka, so the swatter's own timer runs only after itimer
    // is done.
    EXPECT_TRUE(h->placka->enabled());
    EXPECT_EQ(h->player.throwerFrame, 1);
    // Together with the 200 ms above this makes 500 ms, the full lock-out, after which swatReady
    // is 1 again.
    h.advance(300);
    EXPECT_EQ(h->player.swatReady, 1);
    EXPECT_FALSE(h->tkolize->enabled());
    for (int i = 0; i < MoverCount; ++i) EXPECT_EQ(h->mover(i).hit, 0);
}

}  // namespace

namespace {

// One mode-1 frame with the big ball and the thrown ball turned to `angle`;
// the field stands still otherwise. Returns the presented surface.
std::vector<platform::Colour> frameTurnedFrom(std::int32_t angle, int& bigBallAfter, int& ballAfter) {
    Harness h;
    startRound(h, 1);
    h.advance(20);
    // The pause is left off, unlike in freezeField, because a paused frame does not turn the
    // angles.
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->hodinky->setEnabled(false);
    h->bigBall.active = 1;
    h->bigBall.x = 300;
    h->bigBall.y = 150;
    h->bigBall.spin = 1;
    h->bigBall.angle = angle;
    // The ball is kept well away from the big ball, since a hit would move it and split the other.
    h->ball.x = 100;
    h->ball.y = 300;
    h->ball.angle = angle;
    // Exactly one frame runs, so each angle advances once: the big ball's by 4, the thrown ball's
    // by 8. The check is a non-fatal one because a fatal gtest assertion cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(presentOneFrame(h));
    bigBallAfter = h->bigBall.angle;
    ballAfter = h->ball.angle;
    std::vector<platform::Colour> pixels;
    for (int y = 0; y < 458; ++y)
        for (int x = 0; x < 569; ++x) pixels.push_back(h.surfacePixel(x, y));
    return pixels;
}

}  // namespace

// Weeks of play used to run the angles past the largest 32-bit number; now
// they wrap at a full turn, and the field looks as the unbounded sum drew it.
TEST(FrameTurns, AnglesWrapAtAFullTurnAndDrawTheSame) {
    // Three below the limit is close enough that even the smaller turn, 4, would pass it in a
    // single frame.
    constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max() - 3;   // 252 modulo 256
    int bigHuge = 0, ballHuge = 0, bigSmall = 0, ballSmall = 0;
    const auto fromHuge = frameTurnedFrom(Huge, bigHuge, ballHuge);
    const auto fromSmall = frameTurnedFrom(252, bigSmall, ballSmall);
    EXPECT_EQ(bigHuge, 0);    // 252 + 4
    EXPECT_EQ(ballHuge, 4);   // 252 + 8
    EXPECT_EQ(bigSmall, bigHuge);
    EXPECT_EQ(ballSmall, ballHuge);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of two surfaces of
    // 569 by 458 pixels.
    EXPECT_TRUE(fromHuge == fromSmall);
}
