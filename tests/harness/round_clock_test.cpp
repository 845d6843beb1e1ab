// The round clock, its warning and the end of a round in both modes.
#include <gtest/gtest.h>

#include "tests/harness/round_fixture.h"

using namespace roundtest;

namespace {

// Counts the named sound from the given moment on; 0 takes in everything heard since the last
// clearSounds().
int ticksOf(const Harness& h, const std::string& sound, platform::Micros from) {
    int n = 0;
    for (const TimedEvent& e : h.sounds())
        if (e.what == sound && e.at >= from) ++n;
    return n;
}

// With 1100 ms to a tick, the 120 units last 132 s.
TEST(RoundClock, FullRoundEndsOnTheHundredAndTwentiethTick) {
    Harness h;
    startRound(h, 1);
    const platform::Micros start = h.now();
    h.advance(20);
    parkMover(h->bigBall);
    h->hodinky->setEnabled(false);   // no clock bonus
    h.clearSounds();

    // Tick n falls at n * 1100 ms; look half a tick after each.
    for (int n = 1; n <= 119; ++n) {
        // The step is worked out anew from the start, in microseconds, so no error adds up. For n
        // = 1 it is 1100000 + 550000 - 20000, or 1630 ms; after that, 1100 ms each.
        h.advance(int((start + platform::Micros(n) * 1100000 + 550000 - h.now()) / 1000));
        ASSERT_EQ(h->roundState.timeLeft, 120 - n) << n;
        ASSERT_FALSE(h.shown("gameover")) << n;
        // Tick 110 leaves 10, which turns the display red and gives the first "tep"; by tick 119
        // there are ten, and the last tick adds the eleventh.
        ASSERT_EQ(h.colour("cas"), 120 - n <= 10 ? Red : White) << n;
        ASSERT_EQ(ticksOf(h, "tep", 0), n < 110 ? 0 : n - 109) << n;
    }
    EXPECT_EQ(h.caption("cas"), "1");
    h.advance(1100);
    EXPECT_TRUE(h.shown("gameover"));
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_EQ(h.countSound("tep"), 11);
    ASSERT_FALSE(h.sounds().empty());
    EXPECT_EQ(h.sounds().back().what, "smich");
    EXPECT_EQ(h.countSound("smich"), 1);
    EXPECT_EQ(h.caption("cas"), "0");
    EXPECT_EQ(h.colour("cas"), Red);
    // Timer4 is the exception: it runs after a mode 1 end, while the round's own timers below are
    // all stopped.
    EXPECT_TRUE(h->Timer4->enabled());
    const std::pair<const char*, Timer*> timers[] = {{"Timer1", h->Timer1.get()},   {"dela", h->dela.get()},
                                                      {"tkolize", h->tkolize.get()}, {"itimer", h->itimer.get()},
                                                      {"hodinky", h->hodinky.get()}, {"Timer2", h->Timer2.get()},
                                                      {"Timer3", h->Timer3.get()}};
    for (const auto& [name, timer] : timers) EXPECT_FALSE(timer->enabled()) << name;
    EXPECT_FALSE(h->DXTimer1->enabled());
    EXPECT_EQ(h->shellState.inGame, 1);

    // Frozen: nothing more happens.
    const long long presents = h->DXDraw1->presentCount();
    // Cleared so that a sound made after the end cannot hide among the earlier ones.
    h.clearSounds();
    h.advance(5000);
    EXPECT_EQ(h->DXDraw1->presentCount(), presents);
    EXPECT_TRUE(h.soundNames().empty());
}

// A hit takes 5 - 10 = -5 without ending the round; the end comes with the next clock tick, which
// sets the time to 0 instead of counting on to -6.
TEST(RoundClock, BadClockBelowZeroEndsAtTheNextTick) {
    Harness h;
    startRound(h, 1);
    h.advance(20);
    parkMover(h->bigBall);
    h->roundState.timeLeft = 5;
    h->clock.active = 1;
    h->clock.x = 300;
    h->clock.y = 200;
    h->roundState.clockKind = 1;
    ASSERT_TRUE(shootAt(h, h->clock, ClockBonus, [&] { return h->clock.active == 0; }));
    EXPECT_EQ(h->roundState.timeLeft, -5);
    // A frame is let pass before the caption is read.
    h.advance(FrameMs);
    EXPECT_EQ(h.caption("cas"), "-5");
    EXPECT_FALSE(h.shown("gameover"));
    h.clearSounds();
    // One clock period is the limit, as the very next tick has to end the round.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h.shown("gameover"); }, 1100));
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_EQ(h.caption("cas"), "0");
    EXPECT_EQ(h.soundNames(), (std::vector<std::string>{"tep", "smich"}));
}

// The warning follows the time left and is not latched: 5 + 10 = 15 turns it off, and it comes
// back when the count reaches 10 again.
TEST(RoundClock, GoodClockAtFiveLeftSilencesTheWarning) {
    Harness h;
    startRound(h, 1);
    h.advance(20);
    parkMover(h->bigBall);
    h->hodinky->setEnabled(false);
    h->roundState.timeLeft = 6;
    // Just past a tick that leaves 5.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.timeLeft == 5; }, 1200));
    EXPECT_EQ(h.colour("cas"), Red);
    h->clock.active = 1;
    h->clock.x = 300;
    h->clock.y = 200;
    h->roundState.clockKind = 0;
    ASSERT_TRUE(shootAt(h, h->clock, ClockBonus, [&] { return h->clock.active == 0; }));
    // Exactly 15 holds only if the throw lands before another clock tick, which is why the shot
    // starts just after one.
    EXPECT_EQ(h->roundState.timeLeft, 15);
    h.clearSounds();
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.timeLeft == 14; }, 1200));
    EXPECT_EQ(h.colour("cas"), White);
    // Three ticks lie between 14 and 11, 3300 ms in all, so 3500 leaves a little slack.
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.timeLeft == 11; }, 3500));
    EXPECT_EQ(h.countSound("tep"), 0);
    EXPECT_EQ(h.colour("cas"), White);
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.timeLeft == 10; }, 1200));
    EXPECT_EQ(h.countSound("tep"), 1);
    EXPECT_EQ(h.colour("cas"), Red);
}

// A mode 1 result against the standing record, and whether the name field should open for it.
struct RecordCase {
    int best, score;
    bool nameEntry;
};

class ModeOneEnd : public ::testing::TestWithParam<RecordCase> {};

// The field and its picture are shown beforehand, so the losing case proves that the end of the
// round hides them, not merely that it leaves them closed.
TEST_P(ModeOneEnd, NameFieldOpensOnATieOrBetter) {
    const RecordCase& c = GetParam();
    Harness h;
    startRound(h, 1);
    h.advance(20);
    parkMover(h->bigBall);
    // Left open by an earlier record round that was abandoned.
    h->Edit1->setText("old");
    h->Edit1->show();
    h->Image12->show();
    h->mode1Record.bestScore = c.best;
    h->roundState.score = c.score;
    h->roundState.timeLeft = 1;
    // A leftover mark from an earlier name; opening the field has to clear it.
    h->nameEntry.badNameChar = 1;
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h.shown("gameover"); }, 1200));
    EXPECT_EQ(h->roundState.lastScore, c.score);
    EXPECT_EQ(h.caption("body"), std::to_string(c.score));
    EXPECT_TRUE(h->Timer4->enabled());
    EXPECT_EQ(h.shown("Edit1"), c.nameEntry);
    EXPECT_EQ(h.shown("Image12"), c.nameEntry);
    if (c.nameEntry) {
        EXPECT_EQ(h.caption("Edit1"), "nick");
        EXPECT_TRUE(h.focused("Edit1"));
        EXPECT_EQ(h->nameEntry.badNameChar, 0);
    } else {
        EXPECT_FALSE(h.focused("Edit1"));
    }
}

// Besides a tie, a win and a loss, 0 against 0 shows that a score of nothing still ties an empty
// record.
INSTANTIATE_TEST_SUITE_P(Scores, ModeOneEnd,
                         ::testing::Values(RecordCase{50, 50, true}, RecordCase{50, 75, true},
                                           RecordCase{50, 40, false}, RecordCase{0, 0, true}));

// Ends a mode 2 round in mid-swing, to show that the swatter's animation stops with the other
// timers and that mode 2 opens no name field.
TEST(RoundClock, ModeTwoEndShowsTheFinalCountAndStopsTheSwatter) {
    Harness h;
    startRound(h, 2);
    h.advance(50);
    h->roundState.swatCount = 7;
    h->roundState.timeLeft = 2;
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->roundState.timeLeft == 1; }, 1200));
    // A swing 300 ms before the last tick is still animating when it comes.
    h.advance(800);
    // 800 ms after the tick that left 1, the last one is 300 ms away. Waiting for swatReady to
    // drop proves the key was taken before it is released.
    h.keyDown(platform::vk::Up);
    ASSERT_TRUE(stepUntil(h, {}, [&] { return h->player.swatReady == 0; }, 40));
    h.keyUp(platform::vk::Up);
    bool swinging = false;
    // The end itself stops placka, so its state is sampled at the steps on the way; the last
    // sample tells whether the swing was still running.
    ASSERT_TRUE(stepUntil(h, [&] { swinging = h->placka->enabled(); }, [&] { return h.shown("gameover2"); }, 400));
    ASSERT_TRUE(swinging);
    // Still 7, so the swing hit no fly and the caption below shows the count set above.
    ASSERT_EQ(h->roundState.swatCount, 7);
    EXPECT_EQ(h.caption("Label6"), "7");
    EXPECT_EQ(h.caption("Label3"), "0");
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_FALSE(h->placka->enabled());
    // Stopping the timer alone would leave the swatter in the middle of its swing; the frame has
    // to go back to 0 as well.
    EXPECT_EQ(h->player.swatterFrame, 0);
    EXPECT_EQ(h.countSound("smich"), 1);
    EXPECT_FALSE(h->Timer4->enabled());
    EXPECT_FALSE(h.shown("Edit1"));
    EXPECT_FALSE(h->DXTimer1->enabled());
    // The swing's lock-out was still running, and every frame arms the cannons.
    const std::pair<const char*, Timer*> timers[] = {{"Timer1", h->Timer1.get()},   {"dela", h->dela.get()},
                                                      {"tkolize", h->tkolize.get()}, {"itimer", h->itimer.get()},
                                                      {"hodinky", h->hodinky.get()}, {"Timer2", h->Timer2.get()},
                                                      {"Timer3", h->Timer3.get()}};
    for (const auto& [name, timer] : timers) EXPECT_FALSE(timer->enabled()) << name;
    EXPECT_EQ(h->shellState.inGame, 1);

    // A fly left in the swatter's place cannot raise the count any more.
    h->fly1.x = h->player.x + 10;
    // Placed relative to the figure, wherever it stands, so that the fly is within the swatter's
    // reach.
    h->fly1.y = 340;
    h.advance(1000);
    EXPECT_EQ(h->roundState.swatCount, 7);
}

}  // namespace
