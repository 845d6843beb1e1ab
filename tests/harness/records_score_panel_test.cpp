// The score item's panel: the record as the file holds it at each opening,
// the send picture above 100, and what a bad file does to it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness/records_fixture.h"

using recordstest::encoded;

namespace {

std::string file(const std::string& line0, const std::string& name, const std::string& rest = "12\r\n") {
    return line0 + "\r\n" + name + "\r\n" + rest;
}

class ScorePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.skipIntro();
        h.clearSounds();
    }
    // Points at the score item, as a player would, and clicks its highlight.
    void open() {
        if (!h.shown("main")) h->main->show();
        h.moveOnto("score1");
        if (!h.shown("score2")) h->score2->show();
        h.clickOn("score2");
    }
    void close() {
        h.clickOn("Image14");
        if (h.visible("hiskore")) h->hiskore->hide();   // in case the back picture is not there yet
    }
    Harness h;
};

TEST_F(ScorePanelTest, SendPictureOnlyAboveOneHundredAndThenForGood) {
    struct Step {
        std::int32_t record;
        bool sendShown;
    };
    // The picture, once shown, stays for a later lower record.
    const std::vector<Step> steps = {{0, false}, {100, false}, {101, true}, {100, true}, {7, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.record);
        h.writeFile("data/sound.oga", file(encoded(s.record), "Holder"));
        h.clearSounds();
        open();
        EXPECT_TRUE(h.shown("hiskore"));
        EXPECT_EQ(h.caption("hinu"), std::to_string(s.record));
        EXPECT_EQ(h.caption("hina"), "Holder");
        EXPECT_EQ(h.visible("Image22"), s.sendShown);
        EXPECT_EQ(h->mode1Record.bestScore, s.record);
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
        close();
    }
}

TEST_F(ScorePanelTest, EachOpeningReadsTheFileAnew) {
    open();
    EXPECT_EQ(h.caption("hinu"), "150");
    EXPECT_EQ(h.caption("hina"), "Tobrik");
    close();
    // Changed by another program while the game runs.
    h.writeFile("data/sound.oga", "obr\nSomeone\n7\nextra\n");
    open();
    EXPECT_EQ(h.caption("hinu"), "123");
    EXPECT_EQ(h.caption("hina"), "Someone");
    EXPECT_EQ(h->mode1Record.bestName, "Someone");
    EXPECT_EQ(h->scorebox->items, (std::vector<std::string>{"obr", "Someone", "7", "extra"}));
}

TEST_F(ScorePanelTest, AnUnsavedRaiseDoesNotShow) {
    h->mode1Record.bestScore = 9999;
    open();
    EXPECT_EQ(h.caption("hinu"), "150");
}

TEST_F(ScorePanelTest, MissingFileKeepsEverythingAndOpensNothing) {
    const std::vector<std::string> before = h->scorebox->items;
    h->mode1Record.bestScore = 77;
    h->mode1Record.bestName = "Kept";
    std::filesystem::remove(std::filesystem::path(h.dir()) / "data" / "sound.oga");
    open();
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot open file data/sound.oga."});
    EXPECT_FALSE(h.visible("hiskore"));
    EXPECT_EQ(h->scorebox->items, before);
    EXPECT_EQ(h->mode1Record.bestScore, 77);
    EXPECT_EQ(h->mode1Record.bestName, "Kept");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
}

TEST_F(ScorePanelTest, ShortFilesStopTheOpeningAtTheirFirstMissingLine) {
    struct Case {
        std::string content;
        std::string error;
        std::vector<std::string> items;
        std::int32_t bestScore;
    };
    const std::vector<Case> cases = {
        {"", "List index out of bounds (0)", {}, 150},
        {"ob\r\n", "List index out of bounds (1)", {"ob"}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Harness g;
        g.skipIntro();
        g->mode1Record.bestName = "Kept";
        g.writeFile("data/sound.oga", c.content);
        if (!g.shown("score2")) g->score2->show();
        g.clickOn("score2");
        EXPECT_EQ(g.errorTexts(), std::vector<std::string>{c.error});
        EXPECT_FALSE(g.visible("hiskore"));
        EXPECT_EQ(g->scorebox->items, c.items);
        EXPECT_EQ(g->mode1Record.bestScore, c.bestScore);
        EXPECT_EQ(g->mode1Record.bestName, "Kept");
    }
}

TEST_F(ScorePanelTest, ForeignLineZeroFollowsTheDecode) {
    // Six letters: the cells change, bestScore stays at the file's last record.
    h.writeFile("data/sound.oga", file("tttttt", "Six"));
    open();
    EXPECT_TRUE(h.shown("hiskore"));
    EXPECT_EQ(h.caption("hinu"), "150");
    EXPECT_EQ(h.caption("hina"), "Six");
}

}  // namespace
