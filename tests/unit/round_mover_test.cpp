// The movers' step and bounce, the hit distance and the spin rule.
#include <gtest/gtest.h>

#include <limits>

#include "round/mover.h"

namespace {

// Puts a mover at the given position and heading with active set to 1. Spin and angle are not set
// here, so the tests of the spin rule set both before calling spinMover.
TMover at(int x, int y, Flag left, Flag up) {
    TMover m;
    m.x = x;
    m.y = y;
    m.left = left;
    m.up = up;
    m.active = 1;
    return m;
}

// A start state and the state wanted after one stepMover call. A left or up of 1 moves towards
// smaller x or y, 0 towards larger.
struct StepCase {
    // Becomes the test's name suffix, so it must be unique within the list and hold only letters,
    // digits and underscores.
    const char* what;
    MoverIndex mover;
    int x, y;
    Flag left, up;
    int wantX, wantY;
    Flag wantLeft, wantUp;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

// The wanted position is the unclamped one: a mover may end a step beyond its bound, and only its
// direction is turned back.
TEST_P(StepTest, StepsThenBounces) {
    const StepCase& c = GetParam();
    TMover m = at(c.x, c.y, c.left, c.up);
    stepMover(m, MoverTable[c.mover]);
    EXPECT_EQ(m.x, c.wantX);
    EXPECT_EQ(m.y, c.wantY);
    EXPECT_EQ(m.left, c.wantLeft);
    EXPECT_EQ(m.up, c.wantUp);
}

// For example, bigBallPastRight goes from x 544 by 3 to 547, past the right bound of 545, so left
// becomes 1 while x stays 547. The mid-field and speed cases pin each mover's own steps, such as 4
// across and 2 down or up for Fly4.
INSTANTIATE_TEST_SUITE_P(
    Bounds, StepTest,
    ::testing::Values(
        StepCase{"bigBallPastRight", BigBall, 544, 100, 0, 0, 547, 103, 1, 0},
        StepCase{"bigBallPastLeft", BigBall, 8, 100, 1, 1, 5, 97, 0, 1},
        StepCase{"bigBallMidField", BigBall, 200, 200, 1, 0, 197, 203, 1, 0},
        StepCase{"bigBallPastBottom", BigBall, 200, 348, 0, 0, 203, 351, 0, 1},
        StepCase{"fly1PastTop", Fly1, 200, 1, 0, 1, 204, -2, 0, 0},
        // Landing exactly on a bound turns as well.
        StepCase{"fly1OnTop", Fly1, 200, 3, 0, 1, 204, 0, 0, 0},
        StepCase{"bigBallOnRight", BigBall, 542, 100, 0, 0, 545, 103, 1, 0},
        StepCase{"fly2OnLeft", Fly2, 13, 100, 1, 0, 10, 104, 0, 0},
        StepCase{"clockOnBottom", ClockBonus, 200, 357, 0, 0, 203, 360, 0, 1},
        StepCase{"fly3PastLeft", Fly3, 11, 100, 1, 0, 9, 104, 0, 0},
        StepCase{"fly2Speeds", Fly2, 100, 100, 0, 0, 103, 104, 0, 0},
        StepCase{"fly4Speeds", Fly4, 100, 100, 1, 1, 96, 98, 1, 1},
        StepCase{"clockPastBottom", ClockBonus, 200, 358, 0, 0, 203, 361, 0, 1},
        StepCase{"clockPastRight", ClockBonus, 548, 100, 0, 1, 551, 97, 1, 1},
        // Corners lie partly outside the bounds; their directions already point inward.
        StepCase{"flyTopLeftCorner", Fly1, 4, 0, 0, 0, 8, 3, 0, 0},
        StepCase{"flyBottomRightCorner", Fly1, 542, 360, 1, 1, 538, 357, 1, 1},
        StepCase{"flyBottomLeftCorner", Fly2, 1, 360, 0, 1, 4, 356, 0, 1},
        StepCase{"bigBallTopRightCorner", BigBall, 545, 1, 1, 0, 542, 4, 1, 0},
        StepCase{"clockTopLeftCorner", ClockBonus, 4, 0, 0, 0, 7, 3, 0, 0},
        StepCase{"clockBottomRightCorner", ClockBonus, 542, 360, 1, 1, 539, 357, 1, 1}),
    [](const auto& tp) { return std::string(tp.param.what); });

// The highest x still inside is 544, one below the bound of 545, so a step of 3 ends at 545 + 3 -
// 1 = 547 at most. On the other side 8 - 3 gives 5.
TEST(MoverStep, ReachesOnlyHighPlusStepMinusOne) {
    // From inside its bounds the big ball's x stays within 5 to 547.
    for (int x = 8; x < 545; ++x)
        for (Flag left : {Flag(0), Flag(1)}) {
            // The y of 100 is far from top and bottom, so x alone is put to the test.
            TMover m = at(x, 100, left, 0);
            stepMover(m, MoverTable[BigBall]);
            EXPECT_GE(m.x, 5);
            EXPECT_LE(m.x, 547);
        }
}

// The first two arguments are the ball's corner, and its centre lies 8 further on both axes: 102 +
// 8 = 110 and 202 + 8 = 210 meet the hit point exactly.
TEST(HitDistance, MeasuresFromBallCentreToHitPoint) {
    TMover ball = at(100, 200, 0, 0);   // hit point (110, 210)
    EXPECT_EQ(hitDistanceSquared(102, 202, ball, MoverTable[BigBall]), 0);
    // 18 px straight below: on the radius.
    EXPECT_EQ(hitDistanceSquared(102, 220, ball, MoverTable[BigBall]), 324);
    // One pixel further: 221 + 8 - 210 = 19, and 19 * 19 = 361, just beyond the radius of 18.
    EXPECT_EQ(hitDistanceSquared(102, 221, ball, MoverTable[BigBall]), 361);
    TMover clk = at(100, 200, 0, 0);    // hit point (105, 205)
    // A ball at (97, 197) has its centre on the clock's hit point, so the added 3 and 4 are the
    // offsets themselves and the result is 25.
    EXPECT_EQ(hitDistanceSquared(97 + 3, 197 + 4, clk, MoverTable[ClockBonus]), 3 * 3 + 4 * 4);
    EXPECT_EQ(hitDistanceSquared(97 + 13, 197, clk, MoverTable[ClockBonus]), 169);
}

TEST(HitDistance, DoesNotOverflowForARunawayBall) {
    TMover fly = at(200, 200, 0, 0);
    const std::int32_t far = std::numeric_limits<std::int32_t>::min() + 8;
    const std::int64_t d = hitDistanceSquared(202, far, fly, MoverTable[Fly1]);
    // This difference is already below the 32-bit minimum, so it must be widened before the
    // subtraction. Its square, about 4.6e18, still fits in 64 bits.
    const std::int64_t dy = std::int64_t(far) + 8 - 210;
    EXPECT_EQ(d, dy * dy);
    EXPECT_GT(d, 324);
}

// The directions are those after the bounce, already pointing away from the wall. A spin of 1 is
// clockwise, 0 counter-clockwise.
struct SpinCase {
    const char* what;
    MoverIndex mover;
    int x, y;
    Flag left, up, spinBefore;
    Flag wantSpin;
};

class SpinTest : public ::testing::TestWithParam<SpinCase> {};

// One call both picks the sense and turns by it, so the angle moves by the new sense: from 100 to
// 104 clockwise or 96 counter-clockwise.
TEST_P(SpinTest, ChoosesTheSenseAndTurns) {
    const SpinCase& c = GetParam();
    TMover m = at(c.x, c.y, c.left, c.up);
    m.spin = c.spinBefore;
    m.angle = 100;
    spinMover(m, MoverTable[c.mover]);
    EXPECT_EQ(m.spin, c.wantSpin);
    EXPECT_EQ(m.angle, c.wantSpin ? 104 : 96);
}

// Wherever a wall should decide, spinBefore is the opposite of wantSpin, so a rule that left the
// sense alone would fail. At y 355 the big ball would touch its bottom wall and turn clockwise;
// the clock keeps 0 because its own wall is at 360.
INSTANTIATE_TEST_SUITE_P(
    Walls, SpinTest,
    ::testing::Values(
        // Top wall: moving right turns counter-clockwise, moving left clockwise.
        SpinCase{"topMovingRight", BigBall, 200, 5, 0, 0, 1, 0},
        SpinCase{"topMovingLeft", BigBall, 200, 5, 1, 0, 0, 1},
        SpinCase{"leftMovingDown", BigBall, 5, 200, 0, 0, 0, 1},
        SpinCase{"leftMovingUp", BigBall, 5, 200, 0, 1, 1, 0},
        SpinCase{"bottomMovingRight", BigBall, 200, 351, 0, 1, 0, 1},
        SpinCase{"bottomMovingLeft", BigBall, 200, 351, 1, 1, 1, 0},
        SpinCase{"rightMovingUp", BigBall, 547, 200, 1, 1, 0, 1},
        SpinCase{"rightMovingDown", BigBall, 547, 200, 1, 0, 1, 0},
        // The bounds themselves count as contact.
        SpinCase{"topOnBound", BigBall, 200, 7, 1, 0, 0, 1},
        SpinCase{"rightOnBound", BigBall, 545, 200, 1, 1, 0, 1},
        // Both lists hold in the top-left corner: counter-clockwise wins.
        SpinCase{"topLeftCornerShot", BigBall, 4, 0, 0, 0, 1, 0},
        // No contact keeps the old sense.
        SpinCase{"midFieldKeepsCw", BigBall, 200, 200, 0, 0, 1, 1},
        SpinCase{"midFieldKeepsCcw", BigBall, 200, 200, 1, 1, 0, 0},
        SpinCase{"justInsideKeeps", BigBall, 8, 8, 0, 0, 1, 1},
        // The clock has walls of its own.
        SpinCase{"clockBottomAt360", ClockBonus, 200, 360, 0, 1, 0, 1},
        SpinCase{"clockNotBottomAt355", ClockBonus, 200, 355, 0, 1, 0, 0},
        SpinCase{"clockRightAt550", ClockBonus, 550, 200, 1, 0, 1, 0}),
    [](const auto& tp) { return std::string(tp.param.what); });

}  // namespace

namespace {

// Angles stay in 0..255 whatever they started from; the value modulo 256,
// all that is drawn, is what the unbounded sum would have given.
TEST(SpinAngle, WrapsInsteadOfGrowingWithoutBound) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t from;
        Flag spin;
        // The wrapped result, also for starts outside 0..255: 260 + 4 = 264 gives 8, and -8 - 4 =
        // -12 gives 244.
        std::int32_t want;
    } cases[] = {
        {Max - 3, 1, 0},      // + 4 overflowed a signed 32-bit sum
        {Min + 3, 0, 255},    // - 4 likewise
        {252, 1, 0},
        {0, 0, 252},
        {100, 1, 104},
        {260, 1, 8},
        {-8, 0, 244},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " spin " + std::to_string(c.spin));
        TMover m = at(200, 200, 0, 0);   // mid-field: the sense stays as set
        m.spin = c.spin;
        m.angle = c.from;
        spinMover(m, MoverTable[BigBall]);
        EXPECT_EQ(m.angle, c.want);
        // Adding 252 equals subtracting 4 modulo 256. Unsigned wrap does no harm to the
        // comparison, since 256 divides 2 to the 32nd.
        EXPECT_EQ(std::uint32_t(m.angle) % 256, (std::uint32_t(c.from) + (c.spin ? 4u : 252u)) % 256);
    }
}

}  // namespace
