// Both scenes compared pixel for pixel with a field painted here from the
// draw lists, with bodies laid over one another so that a wrong place or a
// wrong order of any draw shows.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/harness/round_fixture.h"

using namespace roundtest;

namespace {

struct Plain {
    std::string sprite;
    int x, y;
};

struct Rotated {
    std::string sprite;
    int cx, cy, w, h, angle;
};

struct Draw {
    bool rotated;
    Plain plain;
    Rotated turn;
};

Draw plain(const std::string& s, int x, int y) { return {false, {s, x, y}, {}}; }
Draw turned(const std::string& s, int cx, int cy, int w, int h, int angle) { return {true, {}, {s, cx, cy, w, h, angle}}; }

class SceneReference : public ::testing::Test {
protected:
    // A round of the mode standing still: paused, with the timers that move
    // or change anything switched off.
    void begin(int mode) { freezeField(h, mode, 30); }
    void frame() { ASSERT_TRUE(presentOneFrame(h)); }
    void expectScene(const std::vector<Draw>& draws) {
        platform::DrawSurface want(569, 458);
        want.fill(0);
        for (const Draw& d : draws) {
            if (d.rotated)
                want.drawRotated(h->DXImageList1.find(d.turn.sprite), d.turn.cx, d.turn.cy, d.turn.w, d.turn.h,
                                 d.turn.angle);
            else
                want.draw(h->DXImageList1.find(d.plain.sprite), d.plain.x, d.plain.y);
        }
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < 458; ++y)
            for (int x = 0; x < 569; ++x)
                if (h.surfacePixel(x, y) != want.pixel(x, y) && wrong++ < 5)
                    first << " (" << x << "," << y << ")";
        EXPECT_EQ(wrong, 0) << "first differing pixels:" << first.str();
    }
    void place(TMover& m, int x, int y, Flag left = 0) {
        m.active = 1;
        m.x = x;
        m.y = y;
        m.left = left;
    }
    Harness h;
};

const std::vector<Draw> cornersAndCannons = {
    plain("leftup", 0, 0),      plain("rightup", 468, 0),  plain("rightdown", 468, 310), plain("leftdown", 0, 310),
    plain("delo", 10, 10),      plain("delo2", 524, 10),   plain("delo3", 524, 334),     plain("delo4", 10, 334),
};

std::vector<Draw> join(std::vector<Draw> a, const std::vector<Draw>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The big ball, the clock and the thrown ball over the thrower; flies over a
// corner piece and a cannon, a left-moving fly over a right-moving one and
// the pause sign over both.
TEST_F(SceneReference, ModeOneBodiesInTheField) {
    begin(1);
    h->player.x = 200;
    h->player.throwerFrame = 2;
    h->roundState.wingFrame = 7;
    h->roundState.clockKind = 1;
    place(h->bigBall, 205, 380);
    h->bigBall.angle = 40;
    place(h->clock, 222, 392);
    h->clock.angle = 300;
    h->ball.x = 215;
    h->ball.y = 386;
    h->ball.angle = 24;
    place(h->fly1, 256, 196, 0);
    place(h->fly2, 262, 202, 1);
    place(h->fly3, 30, 25, 0);
    place(h->fly4, 480, 318, 1);
    frame();
    expectScene(join(join({plain("hory", -8, -8), plain("cara1", 4, 69), plain("cara1", 563, 69),
                           plain("cara2", 99, 373), plain("prkno", 200, 448), turned("koule", 215, 390, 20, 20, 40),
                           plain("ploska2", 200, 373), turned("hodiny1", 227, 397, 10, 10, 300),
                           turned("mic", 223, 394, 16, 16, 24), plain("caraup", 100, -5)},
                          cornersAndCannons),
                     {turned("mouchab7", 266, 206, 20, 20, 0), turned("mouchab7", 40, 35, 20, 20, 0),
                      turned("moucha7", 272, 212, 20, 20, 0), turned("moucha7", 490, 328, 20, 20, 0),
                      plain("pauze", 250, 200)}));
}

// Bodies by the walls: under the corner pieces, the cannons and the top bar.
TEST_F(SceneReference, ModeOneBodiesUnderTheCorners) {
    begin(1);
    h->player.x = 100;
    h->player.throwerFrame = 1;
    h->roundState.clockKind = 0;
    place(h->bigBall, 25, 20);
    h->bigBall.angle = 70;
    place(h->clock, 20, 340);
    h->clock.angle = 8;
    h->ball.x = 150;
    h->ball.y = -6;
    h->ball.angle = 100;
    for (int k = 1; k <= 4; ++k) parkMover(h->fly(k));
    frame();
    expectScene(join({plain("hory", -8, -8), plain("cara1", 4, 69), plain("cara1", 563, 69), plain("cara2", 99, 373),
                      plain("prkno", 100, 448), turned("koule", 35, 30, 20, 20, 70), plain("ploska1", 100, 373),
                      turned("hodiny0", 25, 345, 10, 10, 8), turned("mic", 158, 2, 16, 16, 100),
                      plain("caraup", 100, -5)},
                     join(cornersAndCannons, {plain("pauze", 250, 200)})));
}

// Mode 2 draws neither the big ball, the clock nor the thrown ball, even
// when they are marked active in the field; the swatter lies over the figure.
TEST_F(SceneReference, ModeTwoScene) {
    begin(2);
    h->player.x = 150;
    h->player.swatterFrame = 10;   // the swatter's timer is off: it stays
    h->roundState.wingFrame = 4;
    place(h->bigBall, 300, 100);
    place(h->clock, 300, 150);
    h->ball.x = 300;
    h->ball.y = 250;
    place(h->fly1, 251, 199, 1);
    place(h->fly2, 245, 195, 0);
    place(h->fly3, 515, 330, 0);
    place(h->fly4, 5, 330, 1);
    frame();
    expectScene(join(join({plain("stul", -8, -8), plain("cara12", 4, 69), plain("cara12", 563, 69),
                           plain("cara22", 99, 373), plain("caraup2", 99, -10), plain("prkno", 150, 448),
                           plain("ploska22", 150, 373), plain("placacka10", 173, 353)},
                          cornersAndCannons),
                     {turned("mouchab4", 255, 205, 20, 20, 0), turned("mouchab4", 525, 340, 20, 20, 0),
                      turned("moucha4", 261, 209, 20, 20, 0), turned("moucha4", 15, 340, 20, 20, 0),
                      plain("pauze", 250, 200)}));
}

}  // namespace
