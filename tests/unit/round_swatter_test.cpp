// The swatter's reach.
#include <gtest/gtest.h>

#include "round/swatter.h"

namespace {

// All four start parked, outside the zone, so a test has to place only the fly it asks about.
struct Flies {
    TMover f[4];
    Flies() {
        for (TMover& m : f) {
            m.x = Parked;
            m.y = Parked;
        }
    }
    // The pointers lead into this object, so the view is good only as long as the Flies it came
    // from.
    std::array<const TMover*, 4> view() const { return {&f[0], &f[1], &f[2], &f[3]}; }
};

struct ZoneCase {
    int x, y;
    bool swatted;
};

class SwatZoneTest : public ::testing::TestWithParam<ZoneCase> {};

// For a figure at 200 the hits run from x 194 to 242, that is 200 - 7 < x < 200 + 43, and begin at
// y 326.
TEST_P(SwatZoneTest, StrictBoundsAroundTheFigure) {
    const ZoneCase& c = GetParam();
    for (int k = 0; k < 4; ++k) {
        Flies fl;
        fl.f[k].x = c.x;
        fl.f[k].y = c.y;
        EXPECT_EQ(swatHits(fl.view(), k, 200), c.swatted) << "fly " << k + 1 << " at " << c.x << "," << c.y;
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerAt200, SwatZoneTest,
                         ::testing::Values(ZoneCase{220, 325, false}, ZoneCase{220, 326, true},
                                           ZoneCase{193, 340, false}, ZoneCase{194, 340, true},
                                           ZoneCase{242, 340, true}, ZoneCase{243, 340, false},
                                           ZoneCase{Parked, Parked, false}));

// The other marked fly stays parked, so its flag alone blocks the swat, wherever it is.
TEST(SwatZone, AnotherFlyMarkedHitBlocks) {
    for (int k = 0; k < 4; ++k)
        for (int other = 0; other < 4; ++other) {
            Flies fl;
            fl.f[k].x = 210;
            fl.f[k].y = 340;
            fl.f[other].hit = 1;
            EXPECT_EQ(swatHits(fl.view(), k, 200), other == k) << "fly " << k + 1 << ", marked " << other + 1;
        }
}

// swatHits does not filter out an inactive or already marked fly k; a caller that cares has to
// look at those flags itself.
TEST(SwatZone, OwnFlagsAreNotConsulted) {
    Flies fl;
    fl.f[2].x = 210;
    fl.f[2].y = 340;
    fl.f[2].active = 0;
    fl.f[2].hit = 1;
    EXPECT_TRUE(swatHits(fl.view(), 2, 200));
}

// 94 is the leftmost hit for a figure at 100, and 466 the rightmost for one at 424.
TEST(SwatZone, FollowsTheFigure) {
    Flies fl;
    fl.f[0].x = 100 - 6;
    fl.f[0].y = 400;
    EXPECT_TRUE(swatHits(fl.view(), 0, 100));
    EXPECT_FALSE(swatHits(fl.view(), 0, 424));
    fl.f[0].x = 424 + 42;
    EXPECT_TRUE(swatHits(fl.view(), 0, 424));
}

}  // namespace
