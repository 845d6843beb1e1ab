// The start of a round of either mode, the first cannon shot and the panels
// of the mode.
#include <gtest/gtest.h>

#include "tests/harness/round_fixture.h"

using namespace roundtest;

namespace {

// Leftovers of an earlier round that a start must clear.
void dirty(Harness& h) {
    // Both time displays are made red, so the tests can see which one a start turns white again.
    // The values below likewise differ from those that a start is expected to set.
    h->cas->setColour(Red);
    h->Label3->setColour(Red);
    h->roundState.paused = 1;
    h->roundState.timeLeft = -7;
    h->roundState.score = 300;
    h->roundState.swatCount = 9;
    h->roundState.wingFrame = 7;
    h->nameEntry.badNameChar = 1;
    h->player.x = 100;
    h->player.throwerFrame = 2;
    h->player.swatReady = 0;
    h->player.swatScored = 1;
    // Puts every mover on the field, active and hit, at a spot that is easy to recognise if a
    // start leaves it alone.
    for (int i = 0; i < MoverCount; ++i) {
        h->mover(i).hit = 1;
        h->mover(i).active = 1;
        h->mover(i).x = 123;
        h->mover(i).y = 45;
    }
    h->tkolize->setInterval(333);
}

// The leftovers are set after the choice is open and before the click, so the click alone has to
// clear them.
TEST(RoundStart, ModeOneSetsItsValuesAndTimers) {
    Harness h;
    openChoice(h, 1);
    dirty(h);
    // dirty leaves spin and the directions alone, so they are set here to the opposite of what the
    // start must give.
    h->bigBall.spin = 0;
    h->bigBall.left = 1;
    h->bigBall.up = 1;
    h.clearSounds();
    clickMode(h, 1);
    TForm1& f = h.form();

    // Only the click is heard. The cannon has not fired yet, which also explains why dela is still
    // on below.
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_EQ(h.colour("cas"), White);
    EXPECT_EQ(h.colour("Label3"), Red);   // the other mode's display is left alone
    EXPECT_EQ(f.shellState.inGame, 1);
    EXPECT_EQ(f.roundState.paused, 0);
    EXPECT_EQ(f.roundState.timeLeft, 120);
    EXPECT_EQ(f.roundState.score, 0);
    // Still the value from dirty: a mode 1 start does not touch the other mode's count.
    EXPECT_EQ(f.roundState.swatCount, 9);
    EXPECT_EQ(f.roundState.wingFrame, 1);
    EXPECT_EQ(f.player.x, 260);
    EXPECT_EQ(f.player.throwerFrame, 1);
    EXPECT_EQ(f.player.swatterFrame, 0);
    // Already past the -40 that a throw waits for, so the first throw need not wait for a ball to
    // leave the field.
    EXPECT_EQ(f.ball.y, -100);
    EXPECT_EQ(f.nameEntry.badNameChar, 0);
    // The big ball waits for the cannons where it was.
    EXPECT_EQ(f.bigBall.x, 123);
    EXPECT_EQ(f.bigBall.y, 45);
    EXPECT_EQ(f.bigBall.left, 0);
    EXPECT_EQ(f.bigBall.up, 0);
    EXPECT_EQ(f.bigBall.spin, 1);
    EXPECT_EQ(f.bigBall.active, 1);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(f.fly(k).active, 0) << k;
        EXPECT_EQ(f.fly(k).x, Parked) << k;
        EXPECT_EQ(f.fly(k).y, Parked) << k;
    }
    EXPECT_EQ(f.clock.active, 0);
    EXPECT_EQ(f.clock.x, Parked);
    EXPECT_EQ(f.clock.y, Parked);
    for (int i = 0; i < MoverCount; ++i) EXPECT_EQ(f.mover(i).hit, 0) << i;
    // The start must bring back the 500 ms lock-out over the 333 left behind.
    EXPECT_EQ(f.tkolize->interval(), 500);

    // The frame, cannon, movers, clock and clock bonus timers run from the start. Those switched
    // on by later events, such as itimer for the throwing pose, must be off.
    EXPECT_TRUE(f.DXTimer1->enabled());
    EXPECT_TRUE(f.dela->enabled());
    EXPECT_TRUE(f.Timer1->enabled());
    EXPECT_TRUE(f.Timer3->enabled());
    EXPECT_TRUE(f.hodinky->enabled());
    EXPECT_FALSE(f.Timer2->enabled());
    EXPECT_FALSE(f.itimer->enabled());
    EXPECT_FALSE(f.placka->enabled());
    EXPECT_FALSE(f.Timer4->enabled());
    EXPECT_FALSE(h.visible("main"));
    EXPECT_FALSE(h.visible("vybersi"));
}

TEST(RoundStart, ModeTwoSetsItsValuesAndStopsTheClockBonus) {
    Harness h;
    openChoice(h, 2);
    dirty(h);
    // Switched on beforehand, so that finding them off afterwards proves the start stopped them.
    h->hodinky->setEnabled(true);
    h->Timer2->setEnabled(true);
    h.clearSounds();
    clickMode(h, 2);
    TForm1& f = h.form();

    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_EQ(h.colour("Label3"), White);
    EXPECT_EQ(h.colour("cas"), Red);
    EXPECT_EQ(f.shellState.inGame, 1);
    EXPECT_EQ(f.roundState.paused, 0);
    EXPECT_EQ(f.roundState.timeLeft, 120);
    EXPECT_EQ(f.roundState.swatCount, 0);
    // The reverse of mode 1: here the score is the other mode's value and keeps the 300 from
    // dirty.
    EXPECT_EQ(f.roundState.score, 300);
    EXPECT_EQ(f.roundState.wingFrame, 1);
    EXPECT_EQ(f.player.x, 260);
    EXPECT_EQ(f.player.throwerFrame, 1);
    // dirty left the swatter locked and marked as scored, so a start that forgot either would
    // refuse or spoil the first swing.
    EXPECT_EQ(f.player.swatReady, 1);
    EXPECT_EQ(f.player.swatScored, 0);
    EXPECT_EQ(f.ball.y, -4000);
    EXPECT_EQ(f.nameEntry.badNameChar, 0);
    EXPECT_EQ(f.bigBall.active, 0);
    EXPECT_EQ(f.bigBall.x, -3000);
    EXPECT_EQ(f.bigBall.y, -3000);
    EXPECT_EQ(f.clock.active, 0);
    EXPECT_EQ(f.clock.x, -2000);
    EXPECT_EQ(f.clock.y, -2000);
    // Four flies at one spot, leaving in four directions.
    const Flag dirs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(f.fly(k).active, 1) << k;
        EXPECT_EQ(f.fly(k).x, 260) << k;
        EXPECT_EQ(f.fly(k).y, 200) << k;
        EXPECT_EQ(f.fly(k).left, dirs[k - 1][0]) << k;
        EXPECT_EQ(f.fly(k).up, dirs[k - 1][1]) << k;
    }
    for (int i = 0; i < MoverCount; ++i) EXPECT_EQ(f.mover(i).hit, 0) << i;
    EXPECT_EQ(f.tkolize->interval(), 500);

    EXPECT_TRUE(f.DXTimer1->enabled());
    EXPECT_TRUE(f.Timer1->enabled());
    EXPECT_TRUE(f.Timer3->enabled());
    // Mode 2 has no big ball to fire and no clock bonus, so these timers stay off for the round.
    EXPECT_FALSE(f.dela->enabled());
    EXPECT_FALSE(f.hodinky->enabled());
    EXPECT_FALSE(f.Timer2->enabled());
    EXPECT_FALSE(h.visible("main"));
    EXPECT_FALSE(h.visible("vybersi"));
}

TEST(RoundStart, FirstCannonShotPlacesTheBigBallAtTheDrawnCorner) {
    Harness h;
    startRound(h, 1);
    // A copy of the game's generator. Drawing from it foretells the corner without using up the
    // game's own number. It has to be taken after the start and before the shot, and it relies on
    // the corner being the next number drawn.
    RandomGenerator predict = h->random;
    const int corner = predict.next(4);
    h.clearSounds();

    // dela switches itself off when it fires, so its state marks the moment of the shot.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return !h->dela->enabled(); }, 20));
    const Corner& c = CornerTable[std::size_t(corner)];
    EXPECT_EQ(h->roundState.spawnCorner, corner);
    EXPECT_EQ(h->bigBall.active, 1);
    EXPECT_EQ(h->bigBall.left, c.left);
    EXPECT_EQ(h->bigBall.up, c.up);
    // At most one movers tick can have followed in the same millisecond.
    TMover moved;
    moved.x = c.x;
    moved.y = c.y;
    moved.left = c.left;
    moved.up = c.up;
    // The game's own step function gives the one other place that is accepted, a single tick away
    // from the corner.
    stepMover(moved, MoverTable[BigBall]);
    const bool atCorner = h->bigBall.x == c.x && h->bigBall.y == c.y;
    const bool oneStep = h->bigBall.x == moved.x && h->bigBall.y == moved.y;
    EXPECT_TRUE(atCorner || oneStep) << h->bigBall.x << "," << h->bigBall.y;
    EXPECT_EQ(h->roundState.fliesLeft, 4);
    EXPECT_EQ(h.countSound("strili"), 1);

    // One shot per switch-on.
    h.advance(500);
    EXPECT_EQ(h.countSound("strili"), 1);
}

// What one mode must show and hide, with the names of the labels that carry its time and its
// count.
struct PanelCase {
    int mode;
    std::vector<std::string> shown, hidden;
    std::string timeLabel, countLabel;
};

class RoundPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(RoundPanels, FirstFrameShowsTheModesPanels) {
    const PanelCase& c = GetParam();
    Harness h;
    startRound(h, c.mode);
    // The other mode's panels are up, as if left from an earlier round.
    for (const std::string& n : c.hidden) h.control(n).show();
    // Taken after the panels are put up, so the frame waited for is one that had to deal with
    // them.
    const long long before = h->DXDraw1->presentCount();
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->DXDraw1->presentCount() > before; }, 40));
    for (const std::string& n : c.shown) EXPECT_TRUE(h.visible(n)) << n;
    for (const std::string& n : c.hidden) EXPECT_FALSE(h.visible(n)) << n;
    // The start values are still there because a frame or two is too short for the clock to count
    // down.
    EXPECT_EQ(h.caption(c.timeLabel), "120");
    EXPECT_EQ(h.caption(c.countLabel), "0");
}

// Each mode's hidden list is the other's shown list, so a panel added to one case belongs in both.
INSTANTIATE_TEST_SUITE_P(Modes, RoundPanels,
                         ::testing::Values(PanelCase{1, {"Panel1", "Panel3", "Image1"}, {"Panel2", "Panel4", "Image23"}, "cas", "skore"},
                                           PanelCase{2, {"Panel2", "Panel4", "Image23"}, {"Panel1", "Panel3", "Image1"}, "Label3", "Label2"}));

}  // namespace
