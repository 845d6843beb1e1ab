// The intro and the main menu, driven through the mouse as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

// Plays the start-up sequence and the menu with pointer moves, clicks and key taps on a virtual
// clock, then reads back visibility, captions, sounds, error texts and record fields. Positions
// come from the live control rectangles, so the tests follow the layout. A menu item is a pair:
// the plain picture, named with a 1, reacts to the pointer, and its highlight, named with a 2,
// takes the click, so a test has to hover before it clicks. The menu tests start from a fixture
// with the intro skipped and the sound log emptied.
struct Point {
    int x, y;
};

Point centreOf(const Harness& h, const std::string& name) {
    const platform::Rect r = h.control(name).windowRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A spot of the menu background well away from every item and panel.
Point menuBackground(const Harness& h) {
    const platform::Rect r = h.control("main").windowRect();
    return {r.x + 20, r.y + 20};
}

void moveTo(Harness& h, Point p) { h.move(p.x, p.y); }

// The move goes first so that the hover reaction has run and the click meets whatever picture is
// on top by then.
void moveAndClick(Harness& h, Point p) {
    h.move(p.x, p.y);
    h.click(p.x, p.y);
}

// The order fixes the indexes used below: in a highlights() result, help is 1 and credits is 3.
const std::vector<std::string> Items = {"start", "help", "score", "credits", "exit"};

// Asks for visible, not shown, because a highlight that lies under an open panel still counts as
// lit here.
std::vector<bool> highlights(const Harness& h) {
    std::vector<bool> out;
    for (const auto& item : Items) out.push_back(h.visible(item + "2"));
    return out;
}

// Each boundary is tested one millisecond before and right on it: blank up to 2000 ms, logo1 up to
// 4000, logo2 up to 6000, then the menu.
TEST(IntroTest, TimelineBlankThenTwoLogosThenMenu) {
    Harness h;
    const Point inIntro = centreOf(h, "intro");

    h.advance(1999);
    EXPECT_TRUE(h.shown("intro"));
    EXPECT_FALSE(h.visible("logo1"));
    EXPECT_FALSE(h.visible("logo2"));
    // Nothing of the menu shows through: the panel is plain white there.
    EXPECT_EQ(h.windowPixel(inIntro.x, h.control("intro").windowRect().y + 10), platform::rgb(255, 255, 255));

    h.advance(1);
    EXPECT_TRUE(h.visible("logo1"));
    EXPECT_FALSE(h.visible("logo2"));

    h.advance(1999);
    EXPECT_TRUE(h.visible("logo1"));
    h.advance(1);
    EXPECT_FALSE(h.visible("logo1"));
    EXPECT_TRUE(h.visible("logo2"));

    h.advance(1999);
    EXPECT_TRUE(h.shown("intro"));
    h.advance(1);
    EXPECT_FALSE(h.visible("intro"));
    EXPECT_FALSE(h.visible("logo1"));
    EXPECT_FALSE(h.visible("logo2"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(highlights(h), std::vector<bool>(5, false));
    EXPECT_FALSE(h->logo->enabled());
    EXPECT_EQ(h->shellState.logoStep, 0);

    // It plays once: long after, the intro stays down.
    h.advance(10000);
    EXPECT_FALSE(h.visible("intro"));
    EXPECT_FALSE(h.visible("logo1"));
}

TEST(IntroTest, ClicksAndKeysDoNothingDuringTheIntro) {
    Harness h;
    h.advance(1000);
    h.clearSounds();
    // The items lie under the intro panel; pointing and clicking there reaches none.
    for (const auto& item : Items) moveAndClick(h, centreOf(h, item + "1"));
    moveAndClick(h, centreOf(h, "intro"));
    // Escape and the pause keys must leave inGame and paused at 0 here, and must not close the
    // game.
    for (int key : {platform::vk::Escape, int('P'), platform::vk::F1, platform::vk::Pause}) h.tap(key);

    EXPECT_EQ(h.soundNames(), std::vector<std::string>{});
    EXPECT_EQ(highlights(h), std::vector<bool>(5, false));
    EXPECT_FALSE(h.visible("vybersi"));
    EXPECT_FALSE(h.visible("pomoc"));
    EXPECT_FALSE(h.app().closed());
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(h->roundState.paused, 0);

    // And the timeline is not shortened either.
    h.advance(4999);
    // 1000 ms before the clicks and 4999 after them make 5999, one short of the full 6000; input
    // that took or skipped time would shift this.
    EXPECT_TRUE(h.shown("intro"));
    h.advance(1);
    EXPECT_FALSE(h.visible("intro"));
}

// At 2500 ms the first logo is up, and Image7 still takes the click, closing the game with no
// click sound.
TEST(IntroTest, SmallExitPictureClosesDuringTheIntro) {
    Harness h;
    h.advance(2500);
    h.clearSounds();
    moveAndClick(h, centreOf(h, "Image7"));
    EXPECT_TRUE(h.app().closed());
    EXPECT_EQ(h.countSound("click"), 0);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.skipIntro();
        h.clearSounds();
    }
    Harness h;
};

TEST_F(MenuTest, HoverShowsHighlightsAndOnlyTheBackgroundClearsThem) {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        // Clears the highlight left by the previous item; without it the one-entry expectation
        // would fail from the second pass on.
        moveTo(h, menuBackground(h));
        moveTo(h, centreOf(h, Items[i] + "1"));
        std::vector<bool> want(5, false);
        want[i] = true;
        EXPECT_EQ(highlights(h), want) << Items[i];
    }

    // A jump from one item straight onto another, with no move over the
    // background between them, leaves both lit.
    moveTo(h, menuBackground(h));
    moveTo(h, centreOf(h, "start1"));
    moveTo(h, centreOf(h, "credits1"));
    moveTo(h, centreOf(h, "exit1"));
    EXPECT_EQ(highlights(h), (std::vector<bool>{true, false, false, true, true}));

    moveTo(h, menuBackground(h));
    EXPECT_EQ(highlights(h), std::vector<bool>(5, false));
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{});
}

TEST_F(MenuTest, ClickOnThePlainPictureBesideItsHighlightDoesNothing) {
    // start2 sits one pixel right of start1, so start1's left column stays uncovered.
    const platform::Rect plain = h.control("start1").windowRect();
    const platform::Rect lit = h.control("start2").windowRect();
    // The strip exists only while the highlight starts further right than the plain picture;
    // otherwise the click on it would prove nothing.
    ASSERT_LT(plain.x, lit.x);
    const Point strip{plain.x, plain.y + plain.h / 2};
    moveTo(h, strip);
    // Hovering the strip does light the item, so the click that follows has no effect because of
    // where it lands, not because the highlight is off.
    ASSERT_TRUE(h.visible("start2"));
    moveAndClick(h, strip);
    EXPECT_FALSE(h.visible("vybersi"));
    EXPECT_EQ(h.countSound("click"), 0);

    // One pixel to the right the highlight takes the click.
    moveAndClick(h, {lit.x + 1, strip.y});
    EXPECT_TRUE(h.shown("vybersi"));
    EXPECT_EQ(h.countSound("click"), 1);
}

struct PictureCase {
    const char* item;
    const char* panel;
    const char* ok;
};

TEST_F(MenuTest, HelpAndCreditsOpenOverTheItemsAndCloseByTheirOkPicture) {
    for (const PictureCase& c : {PictureCase{"help", "pomoc", "Image16"}, PictureCase{"credits", "credity", "Image18"}}) {
        SCOPED_TRACE(c.item);
        h.clearSounds();
        moveTo(h, menuBackground(h));
        moveTo(h, centreOf(h, std::string(c.item) + "1"));
        moveAndClick(h, centreOf(h, std::string(c.item) + "2"));
        EXPECT_TRUE(h.shown(c.panel));
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});

        // The panel covers the whole column: no item lights up or takes a click.
        for (const auto& item : Items) {
            moveTo(h, centreOf(h, item + "1"));
            moveAndClick(h, centreOf(h, item + "1"));
        }
        std::vector<bool> want(5, false);
        want[std::string(c.item) == "help" ? 1 : 3] = true;   // the opener's own highlight stays under the panel
        EXPECT_EQ(highlights(h), want);
        EXPECT_EQ(h.countSound("click"), 1);
        EXPECT_FALSE(h.visible("vybersi"));
        EXPECT_FALSE(h.app().closed());

        moveAndClick(h, centreOf(h, c.ok));
        EXPECT_FALSE(h.visible(c.panel));
        EXPECT_TRUE(h.shown("main"));
        EXPECT_EQ(h.countSound("click"), 2);
        // Closing does not touch the highlights; the pointer has not crossed the menu background
        // since the panel opened.
        EXPECT_EQ(highlights(h), want);
    }
}

TEST_F(MenuTest, ScorePanelOkStaysWhileTheSendDialogIsUp) {
    moveTo(h, centreOf(h, "score1"));
    moveAndClick(h, centreOf(h, "score2"));
    ASSERT_TRUE(h.shown("hiskore"));

    // No item reacts through the score panel either.
    moveTo(h, centreOf(h, "start1"));
    moveAndClick(h, centreOf(h, "start1"));
    EXPECT_FALSE(h.visible("start2"));
    EXPECT_FALSE(h.visible("vybersi"));

    // The dialog leaves the OK picture uncovered.
    h->conf->show();
    h.clearSounds();
    moveAndClick(h, centreOf(h, "Image14"));
    // The click is heard even when the panel stays, so the sound alone does not prove that it
    // closed.
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_TRUE(h.shown("hiskore"));
    EXPECT_TRUE(h.shown("conf"));

    h->conf->hide();
    moveAndClick(h, centreOf(h, "Image14"));
    EXPECT_EQ(h.countSound("click"), 2);
    EXPECT_FALSE(h.visible("hiskore"));
    EXPECT_TRUE(h.shown("main"));
}

TEST_F(MenuTest, ExitItemClosesWithoutASoundOrASave) {
    const std::string before = h.readFile("data/sound.oga");
    moveTo(h, centreOf(h, "exit1"));
    moveAndClick(h, centreOf(h, "exit2"));
    EXPECT_TRUE(h.app().closed());
    EXPECT_EQ(h.countSound("click"), 0);
    EXPECT_EQ(h.readFile("data/sound.oga"), before);
}

// Starts from the background so that only start2 ends up lit, then clicks it. The mode choice must
// be hidden first, since it lies over the item.
void clickStart(Harness& h) {
    h.move(menuBackground(h).x, menuBackground(h).y);
    moveTo(h, centreOf(h, "start1"));
    moveAndClick(h, centreOf(h, "start2"));
}

// The items are the list's lines: the mode-1 score in letters, the name, and the mode-2 score in
// decimal. The other fields are what the start item should make of them, such as "oit" shown as
// 140.
struct GoodList {
    std::vector<std::string> items;
    std::string label4, label5, name;
    std::int32_t best2;
};

TEST_F(MenuTest, StartReadsTheRecordListInMemoryAndOpensTheModeChoice) {
    const std::vector<GoodList> cases = {
        {{"oit", "Tobrik", "12"}, "140", "12", "Tobrik", 12},
        {{"t", "Zed", "0"}, "0", "0", "Zed", 0},                         // a record of 0 shows 0
        {{"tas", "", "  +31", "extra"}, "98", "31", "", 31},            // leading zero vanishes; blanks and sign pass
    };
    for (const GoodList& c : cases) {
        SCOPED_TRACE(c.items[0]);
        h->scorebox->items = c.items;
        h->vybersi->hide();
        h.clearSounds();
        // Error texts pile up over the rows, so the check compares counts instead of expecting an
        // empty list.
        const std::size_t errorsBefore = h.errorTexts().size();
        clickStart(h);
        EXPECT_EQ(h.errorTexts().size(), errorsBefore);
        EXPECT_EQ(h.caption("Label4"), c.label4);
        EXPECT_EQ(h.caption("Label5"), c.label5);
        EXPECT_EQ(h->mode1Record.bestName, c.name);
        EXPECT_EQ(h->mode2Record.bestScore2, c.best2);
        EXPECT_TRUE(h.shown("vybersi"));
        EXPECT_TRUE(h.visible("main"));     // the menu stays under the mode choice
        EXPECT_TRUE(h.visible("start2"));
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
        for (const char* p : {"Panel1", "Panel2", "Panel3", "Panel4"}) EXPECT_FALSE(h.visible(p)) << p;
    }
}

// The start item overwrites the score in memory with the list's value instead of keeping the
// larger one: 9999 goes back to 140.
TEST_F(MenuTest, StartDropsARaisedRecordThatNeverReachedTheList) {
    h->scorebox->items = {"oit", "Tobrik", "12"};
    h->mode1Record.bestScore = 9999;   // as a refused name leaves it
    clickStart(h);
    EXPECT_EQ(h->mode1Record.bestScore, 140);
    EXPECT_EQ(h.caption("Label4"), "140");
}

struct BadList {
    const char* what;
    std::vector<std::string> items;
    std::string error;
    std::int32_t bestScore;   // after the failed click
    std::string bestName;
};

TEST_F(MenuTest, StartStopsAtTheFirstBadLineAndLeavesTheMenu) {
    const std::vector<BadList> cases = {
        {"no line 0", {}, "List index out of bounds (0)", 777, "Old"},
        {"no line 1", {"oit"}, "List index out of bounds (1)", 140, "Old"},
        {"no line 2", {"oit", "Ann"}, "List index out of bounds (2)", 140, "Ann"},
        {"line 2 not a number", {"oit", "Ann", "12x"}, "'12x' is not a valid integer value.", 140, "Ann"},
        {"line 2 empty", {"oit", "Ann", ""}, "'' is not a valid integer value.", 140, "Ann"},
    };
    for (const BadList& c : cases) {
        SCOPED_TRACE(c.what);
        h->scorebox->items = c.items;
        // Marker values that differ from what the lists hold, so an untouched field can be told
        // from a written one. They are set again for each row because a partial read leaves some
        // of them changed.
        h->mode1Record.bestScore = 777;
        h->mode1Record.bestName = "Old";
        h->mode2Record.bestScore2 = 55;
        h->Label4->setCaption("L4");
        h->Label5->setCaption("L5");
        h->vybersi->hide();
        h.clearSounds();

        // Every click tries again and fails again.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const std::size_t errorsBefore = h.errorTexts().size();
            clickStart(h);
            const std::vector<std::string> errors = h.errorTexts();
            // Must stop here when the count is wrong, since back() on an empty vector is
            // undefined.
            ASSERT_EQ(errors.size(), errorsBefore + 1);
            EXPECT_EQ(errors.back(), c.error);
            // The sound plays on failing clicks too: 1 after the first, 2 after the second.
            EXPECT_EQ(h.countSound("click"), attempt);
        }
        EXPECT_EQ(h->mode1Record.bestScore, c.bestScore);
        EXPECT_EQ(h->mode1Record.bestName, c.bestName);
        EXPECT_EQ(h->mode2Record.bestScore2, 55);
        EXPECT_EQ(h.caption("Label4"), "L4");
        EXPECT_EQ(h.caption("Label5"), "L5");
        EXPECT_FALSE(h.visible("vybersi"));
        EXPECT_TRUE(h.shown("main"));
    }
}

}  // namespace
