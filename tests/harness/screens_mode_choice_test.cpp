// The mode choice: its highlights, its way back to the menu, the music
// switch, and the tooltips of the pictures that carry one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/harness.h"

namespace {

struct Point {
    int x, y;
};

Point centreOf(const Harness& h, const std::string& name) {
    const platform::Rect r = h.control(name).windowRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void moveTo(Harness& h, Point p) { h.move(p.x, p.y); }

void moveAndClick(Harness& h, Point p) {
    h.move(p.x, p.y);
    h.click(p.x, p.y);
}

Point menuBackground(const Harness& h) {
    const platform::Rect r = h.control("main").windowRect();
    return {r.x + 20, r.y + 20};
}

// The panel's own background, clear of every picture on it.
Point choiceBackground(const Harness& h) {
    const platform::Rect r = h.control("vybersi").windowRect();
    return {r.x + 10, r.y + 10};
}

void openModeChoice(Harness& h) {
    moveTo(h, menuBackground(h));
    moveTo(h, centreOf(h, "start1"));
    moveAndClick(h, centreOf(h, "start2"));
    ASSERT_TRUE(h.shown("vybersi"));
}

// mod1b, mod2b, Image31
std::vector<bool> lit(const Harness& h) { return {h.visible("mod1b"), h.visible("mod2b"), h.visible("Image31")}; }

class ModeChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.skipIntro();
        openModeChoice(h);
        h.clearSounds();
    }
    Harness h;
};

TEST_F(ModeChoiceTest, FirstVisitShowsModeOneLitUntilTheBackgroundIsCrossed) {
    EXPECT_EQ(lit(h), (std::vector<bool>{true, false, false}));

    // The pointer still rests over mod1b, where the start item was clicked;
    // straight from there onto mode 2: the new one lights, the old one goes.
    moveTo(h, centreOf(h, "mod2a"));
    EXPECT_EQ(lit(h), (std::vector<bool>{false, true, false}));

    moveTo(h, choiceBackground(h));
    EXPECT_EQ(lit(h), (std::vector<bool>{false, false, false}));

    moveTo(h, centreOf(h, "mod2a"));
    EXPECT_EQ(lit(h), (std::vector<bool>{false, true, false}));

    moveTo(h, centreOf(h, "mod1a"));
    EXPECT_EQ(lit(h), (std::vector<bool>{true, false, false}));

    moveTo(h, centreOf(h, "Image30"));
    EXPECT_EQ(lit(h), (std::vector<bool>{true, false, true}));

    moveTo(h, choiceBackground(h));
    EXPECT_EQ(lit(h), (std::vector<bool>{false, false, false}));

    // Titles, captions and record labels have no hover of their own.
    moveTo(h, centreOf(h, "mod2a"));
    for (const char* name : {"Image28", "Image29", "Image34", "Image35", "Label4", "Label5"}) moveTo(h, centreOf(h, name));
    EXPECT_EQ(lit(h), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{});
}

TEST_F(ModeChoiceTest, MenuPictureGoesBackAndALaterVisitKeepsTheHighlights) {
    moveTo(h, centreOf(h, "mod2a"));
    moveTo(h, centreOf(h, "Image30"));
    ASSERT_TRUE(h.visible("Image31"));
    moveAndClick(h, centreOf(h, "Image31"));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.visible("vybersi"));
    EXPECT_FALSE(h.visible("Image31"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_TRUE(h.visible("start2"));   // the start highlight is still lit under it
    EXPECT_EQ(h->shellState.musicOn, 1);

    openModeChoice(h);
    EXPECT_EQ(lit(h), (std::vector<bool>{false, true, false}));
}

TEST_F(ModeChoiceTest, VisitAfterAModeTwoRoundShowsModeTwoLit) {
    moveTo(h, centreOf(h, "mod2a"));
    moveAndClick(h, centreOf(h, "mod2b"));
    ASSERT_EQ(h->shellState.inGame, 1) << "the round's start did not run";
    EXPECT_FALSE(h.visible("vybersi"));
    EXPECT_FALSE(h.visible("main"));
    h.advance(500);
    h.tap(platform::vk::Escape);
    ASSERT_TRUE(h.shown("main"));

    openModeChoice(h);
    EXPECT_EQ(lit(h), (std::vector<bool>{false, true, false}));
}

// Mixes up to `blocks` blocks of the music on this thread, giving the
// decoder's worker a moment between them; true once a block carries music.
bool musicHeard(platform::Mixer& mixer, int blocks) {
    std::vector<std::int16_t> buffer(2 * 1024);
    for (int i = 0; i < blocks; ++i) {
        mixer.mixInto(buffer.data(), 1024);
        if (mixer.lastMusicPeak() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// After a stop, what was queued may still play out; then it must stay silent.
bool musicFallsSilent(platform::Mixer& mixer) {
    std::vector<std::int16_t> buffer(2 * 1024);
    int silentInARow = 0;
    for (int i = 0; i < 400 && silentInARow < 20; ++i) {
        mixer.mixInto(buffer.data(), 1024);
        silentInARow = mixer.lastMusicPeak() == 0 ? silentInARow + 1 : 0;
        if (silentInARow == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return silentInARow >= 20;
}

TEST_F(ModeChoiceTest, MusicSwitchReallyStopsAndStartsTheMusic) {
    platform::Mixer& mixer = h.app().mixer();
    const bool canMix = !mixer.hasDevice();
    ASSERT_EQ(h->shellState.musicOn, 1);
    ASSERT_TRUE(h->AudioOut1->waitUntilSettled(2000));
    if (canMix) {
        EXPECT_TRUE(musicHeard(mixer, 400));
    }

    // On while on: the click only.
    moveAndClick(h, centreOf(h, "Image32"));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_TRUE(h->AudioOut1->waitUntilSettled(2000));

    moveAndClick(h, centreOf(h, "Image33"));
    EXPECT_EQ(h.countSound("click"), 2);
    EXPECT_EQ(h->shellState.musicOn, 0);
    EXPECT_FALSE(h->AudioOut1->playing());
    if (canMix) {
        EXPECT_TRUE(musicFallsSilent(mixer));
    }

    // Off while off: the click only.
    moveAndClick(h, centreOf(h, "Image33"));
    EXPECT_EQ(h.countSound("click"), 3);
    EXPECT_EQ(h->shellState.musicOn, 0);
    if (canMix) {
        EXPECT_FALSE(musicHeard(mixer, 20));
    }

    moveAndClick(h, centreOf(h, "Image32"));
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_TRUE(h->AudioOut1->waitUntilSettled(2000));
    if (canMix) {
        EXPECT_TRUE(musicHeard(mixer, 400));
    }

    // Off and on again at once: our output never refuses a start.
    moveAndClick(h, centreOf(h, "Image33"));
    moveAndClick(h, centreOf(h, "Image32"));
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{});
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_TRUE(h->AudioOut1->waitUntilSettled(2000));
    if (canMix) {
        EXPECT_TRUE(musicHeard(mixer, 400));
    }
}

TEST_F(ModeChoiceTest, MenuPictureSwitchesTheMusicBackOn) {
    moveAndClick(h, centreOf(h, "Image33"));
    ASSERT_FALSE(h->AudioOut1->playing());
    moveTo(h, centreOf(h, "Image30"));
    moveAndClick(h, centreOf(h, "Image31"));
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_TRUE(h->AudioOut1->waitUntilSettled(2000));
    EXPECT_TRUE(h.shown("main"));
}

TEST_F(ModeChoiceTest, RoundAfterMusicOffRunsWithoutMusic) {
    moveAndClick(h, centreOf(h, "Image33"));
    h.clickOn("mod1b");
    ASSERT_EQ(h->shellState.inGame, 1) << "the round's start did not run";
    h.advance(3000);
    EXPECT_EQ(h->shellState.musicOn, 0);
    EXPECT_FALSE(h->AudioOut1->playing());
}

struct TooltipCase {
    const char* picture;
    const char* text;
    std::function<void(Harness&)> prepare;   // brings the picture up under the pointer
};

TEST(ScreenTooltipTest, RestingOnAPictureShowsItsHint) {
    const std::vector<TooltipCase> cases = {
        {"Image7", "Exit", [](Harness&) {}},
        {"Image31", "MENU", [](Harness& h) { moveTo(h, centreOf(h, "Image30")); }},
        {"Image32", "MUSIC ON", [](Harness&) {}},
        {"Image33", "MUSIC OFF", [](Harness&) {}},
    };
    for (const TooltipCase& c : cases) {
        SCOPED_TRACE(c.picture);
        Harness h;
        h.skipIntro();
        openModeChoice(h);
        moveTo(h, choiceBackground(h));
        c.prepare(h);
        // One pixel off the centre, so the move reaches a picture shown a moment ago.
        const Point p = centreOf(h, c.picture);
        moveTo(h, {p.x + 1, p.y});
        h.advance(400);
        EXPECT_FALSE(h.app().ui().tooltip().visible);
        h.advance(200);
        EXPECT_TRUE(h.app().ui().tooltip().visible);
        EXPECT_EQ(h.app().ui().tooltip().text, c.text);
    }
}

// A pointer that rested on a picture and then left the window shows no hint
// outside it.
TEST(ScreenTooltipTest, NoHintOnceThePointerLeftTheWindow) {
    Harness h;
    h.skipIntro();
    moveTo(h, menuBackground(h));
    moveTo(h, centreOf(h, "Image7"));
    h.advance(300);
    h.app().injectMouseLeave();
    h.advance(2000);
    EXPECT_FALSE(h.app().ui().tooltip().visible);
}

TEST(ScreenTooltipTest, AHintHidesAfterTwoAndAHalfSeconds) {
    Harness h;
    h.skipIntro();
    moveTo(h, menuBackground(h));
    moveTo(h, centreOf(h, "Image7"));
    h.advance(500);
    ASSERT_TRUE(h.app().ui().tooltip().visible);
    h.advance(2499);
    EXPECT_TRUE(h.app().ui().tooltip().visible);
    h.advance(1);
    EXPECT_FALSE(h.app().ui().tooltip().visible);
}

struct HintModeCase {
    const char* what;
    std::function<void(Harness&)> before;   // on the mode choice, before the pointer goes to "MUSIC OFF"
    int delayMs;                            // then the rest its hint needs
};

void restOnMusicOn(Harness& h) {
    moveTo(h, centreOf(h, "Image32"));
    h.advance(600);
    ASSERT_TRUE(h.app().ui().tooltip().visible);
}

// Once a hint has shown, the next picture's shows at once, until a click or
// a move over a place without a hint ends that.
TEST(ScreenTooltipTest, AfterAHintTheNextShowsQuicklyUntilAClickOrAPlaceWithoutOne) {
    const std::vector<HintModeCase> cases = {
        {"the first hint", [](Harness&) {}, 500},
        {"straight from a shown hint", restOnMusicOn, 50},
        {"from a hint that has hidden itself",
         [](Harness& h) {
             restOnMusicOn(h);
             h.advance(3000);
         },
         50},
        {"after a click",
         [](Harness& h) {
             restOnMusicOn(h);
             const Point p = centreOf(h, "Image32");
             h.click(p.x, p.y);
         },
         500},
        {"across the panel's background",
         [](Harness& h) {
             restOnMusicOn(h);
             moveTo(h, choiceBackground(h));
         },
         500},
        {"out of the window and back",
         [](Harness& h) {
             restOnMusicOn(h);
             h.app().injectMouseLeave();
             EXPECT_FALSE(h.app().ui().tooltip().visible);
         },
         500},
    };
    for (const HintModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.skipIntro();
        openModeChoice(h);
        moveTo(h, choiceBackground(h));
        c.before(h);
        moveTo(h, centreOf(h, "Image33"));
        h.advance(c.delayMs - 1);
        EXPECT_FALSE(h.app().ui().tooltip().visible);
        h.advance(1);
        EXPECT_TRUE(h.app().ui().tooltip().visible);
        EXPECT_EQ(h.app().ui().tooltip().text, "MUSIC OFF");
    }
}

}  // namespace
