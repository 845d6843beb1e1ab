// The pause and Esc keys and the in-game "MENU" pictures, in a running round,
// on its game-over panels, and on the screens where they must do nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

struct Point {
    int x, y;
};

// Uses the whole window rectangle and asks nothing about visibility, so it also gives the place of
// a highlight picture that has yet to appear. Harness::pointAt would throw for it.
Point centreOf(const Harness& h, const std::string& name) {
    const platform::Rect r = h.control(name).windowRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void moveTo(Harness& h, Point p) { h.move(p.x, p.y); }

void moveAndClick(Harness& h, Point p) {
    h.move(p.x, p.y);
    h.click(p.x, p.y);
}

// Expects the main menu to be up. The detour over the menu's corner gives the pointer a fresh
// entry onto start1, even if it was resting there after an earlier round; start2 is then the
// picture that takes the click.
void openModeChoice(Harness& h) {
    const platform::Rect menu = h.control("main").windowRect();
    h.move(menu.x + 20, menu.y + 20);
    moveTo(h, centreOf(h, "start1"));
    moveAndClick(h, centreOf(h, "start2"));
}

// On the mode choice: point at the mode's plain picture, click its highlight.
void pickMode(Harness& h, int mode) {
    // A failed ASSERT leaves this helper but not the test that called it, so later failures in the
    // same test may just follow from this one.
    ASSERT_TRUE(h.shown("vybersi"));
    moveTo(h, centreOf(h, mode == 1 ? "mod1a" : "mod2a"));
    moveAndClick(h, centreOf(h, mode == 1 ? "mod1b" : "mod2b"));
    ASSERT_EQ(h->shellState.inGame, 1) << "the round's start did not run";
    ASSERT_EQ(h->roundState.gameMode, mode);
    h.advance(50);   // the first frames put up the mode's score and time panels
}

void startRound(Harness& h, int mode) {
    openModeChoice(h);
    pickMode(h, mode);
}

// This order is the order in which timersOn reports names. A name added here needs an entry in its
// map too, or at() throws.
const std::vector<std::string> PlayTimers = {"DXTimer1", "Timer1", "dela", "tkolize", "itimer", "hodinky", "Timer2", "Timer3", "Timer4"};

// Lists the running timers by name, so a failed comparison shows which one was left on. An empty
// result means that the nine listed timers are stopped.
std::vector<std::string> timersOn(TForm1& f) {
    std::vector<std::string> on;
    const std::map<std::string, bool> state = {
        {"DXTimer1", f.DXTimer1->enabled()}, {"Timer1", f.Timer1->enabled()}, {"dela", f.dela->enabled()},
        {"tkolize", f.tkolize->enabled()},   {"itimer", f.itimer->enabled()}, {"hodinky", f.hodinky->enabled()},
        {"Timer2", f.Timer2->enabled()},     {"Timer3", f.Timer3->enabled()}, {"Timer4", f.Timer4->enabled()},
    };
    for (const auto& name : PlayTimers)
        if (state.at(name)) on.push_back(name);
    return on;
}

// Gives each test its own harness with a mode 1 round about 250 ms old. Sounds are cleared last,
// so that click counts cover the test's own keys and not the way through the menus.
class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.skipIntro();
        startRound(h, 1);
        h.advance(200);
        h.clearSounds();
    }
    Harness h;
};

TEST_F(PauseTest, ResumeCostsOneTickAndRestartsTheClocksFullInterval) {
    // Just after a tick of the round clock, so most of its interval has passed by the pause.
    ASSERT_TRUE(h.advanceUntil([&] { return h->roundState.timeLeft < 120; }, 1200));
    // The round clock ticks every 1100 ms, so 1000 ms of the interval are used up when the pause
    // comes. Had the resume carried on with the old interval, the next tick would follow after 100
    // ms.
    h.advance(1000);
    h->roundState.timeLeft = 50;

    h.tap('P');
    EXPECT_EQ(h->roundState.paused, 1);
    EXPECT_FALSE(h->Timer3->enabled());
    EXPECT_FALSE(h->Timer1->enabled());
    // The frame timer stays on: a pause stops the round's counting but not its drawing.
    EXPECT_TRUE(h->DXTimer1->enabled());

    // Nothing counts down while paused.
    h.advance(5000);
    EXPECT_EQ(h->roundState.timeLeft, 50);

    h.tap('P');
    EXPECT_EQ(h->roundState.paused, 0);
    // The resume itself takes one from the time, 50 to 49, before any clock interval has passed.
    EXPECT_EQ(h->roundState.timeLeft, 49);
    EXPECT_TRUE(h->Timer3->enabled());
    EXPECT_TRUE(h->Timer1->enabled());
    EXPECT_EQ(h.soundNames(), (std::vector<std::string>{"click", "click"}));

    h.advance(50);
    EXPECT_EQ(h.caption("cas"), "49");
    // With the 50 ms above, this makes 1099 ms since the resume and still no tick. The next
    // millisecond completes 1100 and brings 48, which proves that the interval began anew.
    h.advance(1049);
    EXPECT_EQ(h->roundState.timeLeft, 49);
    h.advance(1);
    EXPECT_EQ(h->roundState.timeLeft, 48);
}

TEST_F(PauseTest, EveryPauseKeyAndRepeatTogglesAndEachResumeTakesATick) {
    h->roundState.timeLeft = 50;
    struct Press {
        int key;
        bool shift, ctrl, alt;
    };
    // The presses alternate between pausing and resuming, and the modifiers must make no
    // difference. Their number is even, so the round is running again after the last one.
    const std::vector<Press> presses = {
        {'P', false, false, false}, {'P', true, false, false},  {'P', false, true, false},
        {'P', false, false, true},  {platform::vk::F1, false, false, false},
        {platform::vk::Pause, false, false, false}, {'P', false, false, false}, {'P', true, false, false},
        {platform::vk::F1, false, false, false}, {platform::vk::Pause, false, false, false},
    };
    Flag wantPaused = 0;
    // No virtual time passes in this loop, so the round clock cannot tick and the drop from 50 to
    // 45 comes from the resumes alone.
    for (const Press& p : presses) {
        h.keyDown(p.key, p.shift, p.ctrl, p.alt);
        h.keyUp(p.key);
        wantPaused = Flag(1 - wantPaused);
        EXPECT_EQ(h->roundState.paused, wantPaused) << p.key << " shift " << p.shift;
    }
    EXPECT_EQ(h->roundState.timeLeft, 45);   // five resumes
    EXPECT_EQ(h.countSound("click"), 10);

    // A held key toggles at each auto-repeat.
    h.keyDown('P');
    h.keyDown('P');
    h.keyDown('P');
    h.keyUp('P');
    // From a running round the three key-downs pause, resume and pause again. The single resume
    // takes 45 to 44, and the key-up toggles nothing.
    EXPECT_EQ(h->roundState.paused, 1);
    EXPECT_EQ(h->roundState.timeLeft, 44);
}

TEST_F(PauseTest, ResumeWithOneTickLeftEndsTheRoundAtTheNextTick) {
    h->roundState.timeLeft = 1;
    h.tap(platform::vk::F1);
    h.tap(platform::vk::F1);
    // The resume takes the last tick but does not end the round; the clock's next tick, a full
    // 1100 ms later, finds 0 and does. The time then stays at 0 and does not go negative.
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_FALSE(h.visible("gameover"));
    h.advance(1100);
    EXPECT_TRUE(h.shown("gameover"));
    EXPECT_EQ(h->roundState.timeLeft, 0);
}

TEST_F(PauseTest, EscDuringAPauseReturnsAndTheNextRoundStartsUnpaused) {
    h.tap('P');
    ASSERT_EQ(h->roundState.paused, 1);
    h.tap(platform::vk::Escape);
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(timersOn(h.form()), std::vector<std::string>{});
    EXPECT_EQ(h->roundState.paused, 1);   // left for the next start to clear
    for (const char* p : {"Panel1", "Panel2", "Panel3", "Panel4", "gameover", "gameover2"}) EXPECT_FALSE(h.visible(p)) << p;

    // The pause keys are dead on the menu now.
    h.clearSounds();
    h.tap('P');
    // A live pause key would have toggled the leftover 1 to 0, so the unchanged value shows that
    // the key was ignored.
    EXPECT_EQ(h->roundState.paused, 1);
    EXPECT_EQ(h.countSound("click"), 0);

    startRound(h, 1);
    EXPECT_EQ(h->roundState.paused, 0);
    const int before = h->roundState.timeLeft;
    // The start has already used 50 ms, so this reaches 1250 ms: past the first tick at 1100 and
    // short of the second at 2200. A round that was still paused would lose nothing.
    h.advance(1200);
    EXPECT_EQ(h->roundState.timeLeft, before - 1);
}

// Runs a round of `mode` out to its game-over panel.
void playToTheEnd(Harness& h, int mode) {
    startRound(h, mode);
    const char* panel = mode == 1 ? "gameover" : "gameover2";
    // At 1100 ms a tick, 120 ticks take 132000 ms of virtual time, so the limit leaves 8 seconds
    // to spare.
    ASSERT_TRUE(h.advanceUntil([&] { return h.shown(panel); }, 140000));
}

TEST(GameOverKeysTest, EscOnTheModeTwoPanelReturnsWithoutSavingAndPauseIsDead) {
    Harness h;
    h.skipIntro();
    const std::string fileBefore = h.readFile("data/sound.oga");
    const std::int32_t recordBefore = h->mode2Record.bestScore2;
    playToTheEnd(h, 2);
    h->roundState.swatCount = 999;   // far above any record: still nothing may be saved
    h.clearSounds();

    // The pause keys do not restart the clock here, so the end never runs twice.
    for (int key : {int('P'), platform::vk::F1, platform::vk::Pause}) h.tap(key);
    EXPECT_EQ(h->roundState.paused, 0);
    // A resume here would have taken the time to -1.
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_EQ(h.countSound("click"), 0);
    // Long enough for two ticks of the round clock, had one of the pause keys started it again.
    h.advance(2500);
    EXPECT_EQ(h.countSound("smich"), 0);
    EXPECT_FALSE(h->Timer3->enabled());

    h.tap(platform::vk::Escape);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.visible("gameover2"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(h->shellState.inGame, 0);
    // Both the file and the record in memory are compared, since either could take over the 999
    // without the other.
    EXPECT_EQ(h.readFile("data/sound.oga"), fileBefore);
    EXPECT_EQ(h->mode2Record.bestScore2, recordBefore);
}

TEST(GameOverKeysTest, NameFieldTakesTheKeysAndMenuPictureLeavesWithoutSaving) {
    HarnessOptions options;
    options.recordFile = std::string("t\r\nAnn\r\n5\r\n");   // a record of 0: every mode-1 end opens the name entry
    Harness h(options);
    h.skipIntro();
    playToTheEnd(h, 1);
    ASSERT_TRUE(h.focused("Edit1"));
    h.clearSounds();

    // With the name field focused, Esc goes to the field: the panel stays, no click sounds and the
    // round is not left. The "MENU" picture is the way out that this test takes.
    h.tap(platform::vk::Escape);
    EXPECT_TRUE(h.shown("gameover"));
    EXPECT_EQ(h->shellState.inGame, 1);
    EXPECT_EQ(h.countSound("click"), 0);

    moveAndClick(h, centreOf(h, "Image9"));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.visible("gameover"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(timersOn(h.form()), std::vector<std::string>{});
    EXPECT_EQ(h.readFile("data/sound.oga"), "t\r\nAnn\r\n5\r\n");
    // The focus has to leave the hidden name field, or keys pressed on the menu would still go to
    // it.
    EXPECT_TRUE(h.windowHasFocus());
}

TEST(GameOverKeysTest, EscOnAModeOnePanelWithoutNameFieldReturns) {
    HarnessOptions options;
    options.recordFile = std::string("oit\r\nTobrik\r\n12\r\n");   // 140: out of reach of an idle round
    Harness h(options);
    h.skipIntro();
    playToTheEnd(h, 1);
    // Without a name field nothing on the panel catches the keys, so Esc works here, while P must
    // still be ignored.
    ASSERT_FALSE(h.visible("Edit1"));
    h.tap('P');
    EXPECT_EQ(h->roundState.paused, 0);
    h.tap(platform::vk::Escape);
    EXPECT_FALSE(h.visible("gameover"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(h->shellState.inGame, 0);
    // Unlike the "MENU" picture, Esc leaves the name check running.
    EXPECT_EQ(timersOn(h.form()), std::vector<std::string>{"Timer4"});
}

TEST(MenuPictureTest, BothPicturesReturnWithTimersOffAndMusicOn) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Harness h;
        h.skipIntro();
        openModeChoice(h);
        // Switching the music off first gives the later check its meaning: musicOn can be 1 again
        // only because the return switched it on.
        moveAndClick(h, centreOf(h, "Image33"));   // music off before the round
        ASSERT_EQ(h->shellState.musicOn, 0);
        pickMode(h, mode);
        h.advance(3000);
        h.tap('P');   // a paused round leaves the same way
        h.clearSounds();

        const char* picture = mode == 1 ? "Image9" : "Image26";
        moveAndClick(h, centreOf(h, picture));
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
        EXPECT_TRUE(h.shown("main"));
        EXPECT_EQ(h->shellState.inGame, 0);
        EXPECT_EQ(timersOn(h.form()), std::vector<std::string>{});
        for (const char* p : {"Panel1", "Panel2", "Panel3", "Panel4", "gameover", "gameover2"}) EXPECT_FALSE(h.visible(p)) << p;
        EXPECT_EQ(h->shellState.musicOn, 1);
        // musicOn is just the switch; this asks whether the output really came to play.
        EXPECT_TRUE(h->AudioOut1->waitUntilSettled(2000));
        EXPECT_TRUE(h.visible("start2"));   // the return does not clear the menu's highlights
    }
}

TEST(MenuPictureTest, TooltipReadsMenu) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Harness h;
        h.skipIntro();
        startRound(h, mode);
        const Point p = centreOf(h, mode == 1 ? "Image9" : "Image26");
        moveTo(h, p);
        // The pointer has to rest on the picture before its tooltip comes up, and 600 ms of
        // virtual time are enough for that.
        h.advance(600);
        EXPECT_TRUE(h.app().ui().tooltip().visible);
        EXPECT_EQ(h.app().ui().tooltip().text, "MENU");
    }
}

// A screen on which the keys must be dead, and the way there. reach gets a harness fresh from
// start-up and has to skip the intro itself, because one of the screens is the intro.
struct QuietScreen {
    const char* name;
    std::function<void(Harness&)> reach;
};

// Reads each panel's own flag rather than whether it is showing, so a change beneath a hidden
// parent is noticed too. The fixed order lets two snapshots be compared directly.
std::vector<bool> screenState(const Harness& h) {
    std::vector<bool> out;
    for (const char* c : {"intro", "logo1", "logo2", "main", "pomoc", "credity", "hiskore", "vybersi", "gameover", "gameover2"})
        out.push_back(h.visible(c));
    return out;
}

TEST(QuietKeysTest, EscAndPauseDoNothingOutsideARoundWhileDeleteAndBackspaceClearTheNameFlag) {
    const std::vector<QuietScreen> screens = {
        {"intro", [](Harness& h) { h.advance(2500); }},
        {"main menu", [](Harness& h) { h.skipIntro(); }},
        {"help panel",
         [](Harness& h) {
             h.skipIntro();
             moveTo(h, centreOf(h, "help1"));
             moveAndClick(h, centreOf(h, "help2"));
         }},
        {"mode choice",
         [](Harness& h) {
             h.skipIntro();
             openModeChoice(h);
         }},
        {"after a round left by Esc",
         [](Harness& h) {
             h.skipIntro();
             startRound(h, 2);
             h.tap(platform::vk::Escape);
         }},
    };
    for (const QuietScreen& s : screens) {
        SCOPED_TRACE(s.name);
        Harness h;
        s.reach(h);
        h.clearSounds();
        const std::vector<bool> before = screenState(h);
        // Three pause keys are an odd number: if they were live, paused would end at 1 instead of
        // toggling back to 0 unnoticed.
        for (int key : {platform::vk::Escape, int('P'), platform::vk::F1, platform::vk::Pause}) h.tap(key);
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{});
        EXPECT_EQ(screenState(h), before);
        EXPECT_EQ(h->roundState.paused, 0);
        EXPECT_EQ(h->shellState.inGame, 0);
        EXPECT_FALSE(h->Timer3->enabled());

        for (int key : {platform::vk::Delete, platform::vk::Back}) {
            // Set by hand before each key, so that Delete and Backspace are each shown to clear
            // it, even with no name entry open.
            h->nameEntry.badNameChar = 1;
            h.tap(key);
            EXPECT_EQ(h->nameEntry.badNameChar, 0) << key;
        }
    }
}

}  // namespace
