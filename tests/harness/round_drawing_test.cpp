// The drawn field, read back from the presented play surface and compared
// with the sprites' own pixels, so it holds for any art.
#include <gtest/gtest.h>

#include <functional>

#include "tests/harness/round_fixture.h"

using namespace roundtest;

namespace {

using Pixels = std::vector<platform::Colour>;

// A mode-1 field standing still: paused, movers stopped, so each frame draws
// exactly the state the test sets.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override { freezeField(h, 1, 20); }
    void frame() { ASSERT_TRUE(presentOneFrame(h)); }
    Pixels region(int x0, int y0, int w, int hgt) const {
        Pixels p;
        for (int y = y0; y < y0 + hgt; ++y)
            for (int x = x0; x < x0 + w; ++x) p.push_back(h.surfacePixel(x, y));
        return p;
    }
    const platform::Bitmap& sprite(const std::string& name) { return h->DXImageList1.find(name); }
    // Counts the sprite's drawn (not colour-key) pixels, and of them those that
    // the surface shows at the place `where` maps them to.
    std::pair<int, int> compare(const platform::Bitmap& s, const std::function<std::pair<int, int>(int, int)>& where) {
        int drawn = 0, same = 0;
        for (int j = 0; j < s.height(); ++j)
            for (int i = 0; i < s.width(); ++i) {
                const platform::Colour c = s.pixel(i, j);
                if (s.keyed() && c == s.key()) continue;
                ++drawn;
                const auto [x, y] = where(i, j);
                if (h.surfacePixel(x, y) == c) ++same;
            }
        return {drawn, same};
    }
    Harness h;
};

TEST_F(Drawing, PauseSignLiesOverEverything) {
    // A fly moving left, drawn last of the flies, right under the sign.
    h->fly2.active = 1;
    h->fly2.left = 1;
    h->fly2.x = 260;
    h->fly2.y = 198;
    frame();
    const platform::Bitmap& sign = sprite("pauze");
    const auto [drawn, same] = compare(sign, [](int i, int j) { return std::pair{250 + i, 200 + j}; });
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(same, drawn);

    // Unpaused, the sign is gone (the fly now shows there).
    h->roundState.paused = 0;
    h->Timer1->setEnabled(false);
    frame();
    const auto [drawn2, same2] = compare(sign, [](int i, int j) { return std::pair{250 + i, 200 + j}; });
    EXPECT_LT(same2, drawn2);
}

TEST_F(Drawing, BigBallTurnsClockwiseAQuarterAtSixtyFour) {
    h->bigBall.active = 1;
    h->bigBall.x = 200;
    h->bigBall.y = 150;
    const platform::Bitmap& ball = sprite("koule");
    ASSERT_EQ(ball.width(), 20);
    ASSERT_EQ(ball.height(), 20);

    h->bigBall.angle = 0;
    frame();
    auto [drawn, same] = compare(ball, [](int i, int j) { return std::pair{200 + i, 150 + j}; });
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(same, drawn);

    // Clockwise on screen: the sprite's top row becomes the right column.
    const auto cw = [](int i, int j) { return std::pair{200 + 19 - j, 150 + i}; };
    const auto ccw = [](int i, int j) { return std::pair{200 + j, 150 + 19 - i}; };
    h->bigBall.angle = 64;
    frame();
    const auto [drawnCw, sameCw] = compare(ball, cw);
    const auto [drawnCcw, sameCcw] = compare(ball, ccw);
    EXPECT_EQ(sameCw, drawnCw);
    // Only a sprite that differs from its own half turn tells the senses apart.
    int asymmetric = 0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) asymmetric += ball.pixel(i, j) != ball.pixel(19 - i, 19 - j);
    if (asymmetric > 0) {
        EXPECT_LT(sameCcw, sameCw) << "ccw " << sameCcw << "/" << drawnCcw << ", cw " << sameCw << "/" << drawnCw;
    }
}

TEST_F(Drawing, OnlyTheAngleModulo256Counts) {
    h->bigBall.active = 1;
    h->bigBall.x = 300;
    h->bigBall.y = 200;
    h->bigBall.angle = 4;
    frame();
    const Pixels at4 = region(290, 190, 40, 40);
    h->bigBall.angle = 260;
    frame();
    EXPECT_EQ(region(290, 190, 40, 40), at4);
    h->bigBall.angle = 4 - 256;
    frame();
    EXPECT_EQ(region(290, 190, 40, 40), at4);
}

TEST_F(Drawing, FliesFollowTheirDirectionAndLeftMoversLieOnTop) {
    h->roundState.wingFrame = 3;
    const platform::Bitmap& right = sprite("mouchab3");
    const platform::Bitmap& left = sprite("moucha3");
    // fly4 moves right, fly1 left, overlapping: numbered order would put fly4 on top.
    h->fly4.active = 1;
    h->fly4.left = 0;
    h->fly4.x = 303;
    h->fly4.y = 151;
    h->fly1.active = 1;
    h->fly1.left = 1;
    h->fly1.x = 300;
    h->fly1.y = 150;
    // A lone fly moving right.
    h->fly3.active = 1;
    h->fly3.left = 0;
    h->fly3.x = 400;
    h->fly3.y = 150;
    frame();
    const auto [drawnR, sameR] = compare(right, [](int i, int j) { return std::pair{400 + i, 150 + j}; });
    ASSERT_GT(drawnR, 0);
    EXPECT_EQ(sameR, drawnR);
    const auto [drawnL, sameL] = compare(left, [](int i, int j) { return std::pair{300 + i, 150 + j}; });
    ASSERT_GT(drawnL, 0);
    EXPECT_EQ(sameL, drawnL);

    // Turned round, the lone fly is drawn from the other family.
    h->fly3.left = 1;
    frame();
    const auto [drawnL3, sameL3] = compare(left, [](int i, int j) { return std::pair{400 + i, 150 + j}; });
    EXPECT_EQ(sameL3, drawnL3);
}

TEST_F(Drawing, ThrownBallFarAboveLeavesNothingAndParkedMoversAreNotDrawn) {
    frame();
    const Pixels plain = region(0, 0, 569, 458);
    h->ball.y = -100000;
    h->bigBall.active = 0;
    h->bigBall.x = 200;
    h->bigBall.y = 150;
    frame();
    EXPECT_EQ(region(0, 0, 569, 458), plain);
}

TEST(DrawingModeTwo, SwatterRestsOnFrameZeroOverTheFigure) {
    Harness h;
    startRound(h, 2);
    h.advance(50);
    h->Timer1->setEnabled(false);
    for (int k = 1; k <= 4; ++k) {
        h->fly(k).x = 100 + 40 * k;
        h->fly(k).y = 60;
    }
    h.advance(FrameMs + 1);
    const platform::Bitmap& s = h->DXImageList1.find("placacka0");
    int drawn = 0, same = 0;
    for (int j = 0; j < s.height(); ++j)
        for (int i = 0; i < s.width(); ++i) {
            const platform::Colour c = s.pixel(i, j);
            if (s.keyed() && c == s.key()) continue;
            ++drawn;
            same += h.surfacePixel(h->player.x + 23 + i, 353 + j) == c;
        }
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(same, drawn);
}

}  // namespace
