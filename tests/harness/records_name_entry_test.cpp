// The game-over confirmations as a player meets them: the name typed into the
// opened field, Enter or the OK picture, and what reaches the record file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness/records_fixture.h"

using recordstest::encoded;
using recordstest::endRound;
using recordstest::Enter;

namespace {

// Line 0 stands for 12; mixed line ends and two further lines, one empty.
const std::string RecordFile = "ob\nOld\r12\r\n\r\nfifth line";
constexpr std::int32_t RecordScore = 12345;

HarnessOptions withRecordFile() {
    HarnessOptions o;
    o.recordFile = RecordFile;
    return o;
}

std::string savedWith(const std::string& line0, const std::string& line1, const std::string& line2 = "12") {
    return line0 + "\r\n" + line1 + "\r\n" + line2 + "\r\n\r\nfifth line\r\n";
}

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        endRound(h, 1, RecordScore);
        ASSERT_TRUE(h.shown("Edit1"));
        h.clearSounds();
    }
    // Checks one refused confirmation: the field is emptied but keeps the focus, the panel stays,
    // and neither the listed lines nor the file change. It expects a single click and clears the
    // sounds at the end, so that several refusals can be checked in a row.
    void expectRefused(const char* why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(h.caption("Edit1"), "");
        EXPECT_TRUE(h.focused("Edit1"));
        EXPECT_TRUE(h.shown("gameover"));
        EXPECT_TRUE(h.shown("Image12"));
        EXPECT_EQ(h->shellState.inGame, 1);
        EXPECT_EQ(h->nameEntry.badNameChar, 0);
        EXPECT_EQ(h->mode1Record.bestScore, RecordScore);   // raised in memory only
        EXPECT_EQ(h->scorebox->items[0], "ob");
        EXPECT_EQ(h->scorebox->items[1], "Old");
        EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
        EXPECT_EQ(h.countSound("click"), 1);
        EXPECT_TRUE(h.errorTexts().empty());
        h.clearSounds();
    }
    void expectAccepted(const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(h.readFile("data/sound.oga"), savedWith(encoded(RecordScore), name));
        EXPECT_EQ(h->scorebox->items[1], name);
        EXPECT_FALSE(h.visible("gameover"));
        EXPECT_FALSE(h.visible("Edit1"));
        EXPECT_FALSE(h.visible("Image12"));
        EXPECT_TRUE(h.shown("main"));
        EXPECT_EQ(h->shellState.inGame, 0);
        EXPECT_EQ(h->shellState.musicOn, 1);
        EXPECT_EQ(h->nameEntry.badNameChar, 0);
        EXPECT_EQ(h.countSound("click"), 1);
        EXPECT_TRUE(h.errorTexts().empty());
    }
    Harness h{withRecordFile()};
};

// The selection covers all four letters of "nick", so the first key typed replaces the word. Later
// tests rely on this when they type a name without emptying the field.
TEST_F(NameEntryTest, TheFieldOpensWithNickSelectedAndFocused) {
    EXPECT_EQ(h.caption("Edit1"), "nick");
    EXPECT_TRUE(h.focused("Edit1"));
    EXPECT_EQ(h->Edit1->selStart(), 0);
    EXPECT_EQ(h->Edit1->selLength(), 4);
    EXPECT_TRUE(h->Timer4->enabled());
}

TEST_F(NameEntryTest, EnterAtOnceRefusesNickThenTheEmptyField) {
    h.tap(Enter);
    expectRefused("nick as it opened");
    h.tap(Enter);
    expectRefused("empty field");
    h.advance(100);   // the name check keeps ticking without effect
    EXPECT_EQ(h->nameEntry.badNameChar, 0);
    EXPECT_TRUE(h->Timer4->enabled());
}

TEST_F(NameEntryTest, ForeignCharacterTypedJustBeforeEnterIsRefused) {
    // No time passes between the keys, so no tick of the name check sees the text.
    for (const std::string name : {"Ab1", "Jo e", "Jo-e", "Jos\xc3\xa9", "7"}) {
        // Nothing has to be cleared between the names: the first replaces the selected "nick", and
        // each refusal leaves the field empty and focused for the next.
        h.type(name);
        // Still 0, so the refusal below has to come from the confirmation's own look at the text
        // and not from a flag set by the timer.
        EXPECT_EQ(h->nameEntry.badNameChar, 0) << name;
        h.tap(Enter);
        expectRefused(name.c_str());
    }
}

TEST_F(NameEntryTest, TheTimerFlagsAForeignCharacterAndAnEditClearsIt) {
    h.type("Ab1");
    h.advance(20);
    EXPECT_EQ(h->nameEntry.badNameChar, 1);
    h.tap(platform::vk::Back);   // the text changes: the old verdict goes
    EXPECT_EQ(h.caption("Edit1"), "Ab");
    EXPECT_EQ(h->nameEntry.badNameChar, 0);
    h.advance(20);
    EXPECT_EQ(h->nameEntry.badNameChar, 0);
    h.tap(Enter);
    expectAccepted("Ab");
}

TEST_F(NameEntryTest, ElevenLettersTypedKeepTen) {
    h.type("Abcdefghij");
    h.type("k");
    EXPECT_EQ(h.caption("Edit1"), "Abcdefghij");
    h.tap(Enter);
    expectAccepted("Abcdefghij");
}

// The limit cuts just before the hyphen, as "Pastedname" has ten letters. What is left is letters
// alone and is accepted, while a hyphen, as in "Jo-e", would be refused.
TEST_F(NameEntryTest, PasteIsLimitedToTen) {
    h.setClipboard("Pastedname-and-more");
    h.tap('V', false, true);
    EXPECT_EQ(h.caption("Edit1"), "Pastedname");
    h.tap(Enter);
    expectAccepted("Pastedname");
}

TEST_F(NameEntryTest, OkPictureAcceptsAndResetsTheTime) {
    h.type("Zandover");
    h.clickOn("Image11");
    expectAccepted("Zandover");
    EXPECT_EQ(h->roundState.timeLeft, 120);
}

TEST_F(NameEntryTest, EnterResetsTheTimeToo) {
    h.type("Zandover");
    h.tap(Enter);
    EXPECT_EQ(h->roundState.timeLeft, 120);
}

// In mode 1 a failed write is reported, yet the player still returns to the main screen and the
// new lines stay in scorebox. Mode 2 keeps its panel open instead.
TEST_F(NameEntryTest, FailedSaveStillReturnsWithTheNewLinesInMemory) {
    const bool oldFileStays = recordstest::breakSaves(h);
    h.type("Nick");
    h.tap(Enter);
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot create file data/sound.oga."});
    EXPECT_EQ(h->scorebox->items, (std::vector<std::string>{encoded(RecordScore), "Nick", "12", "", "fifth line"}));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_FALSE(h.visible("gameover"));
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_EQ(h->nameEntry.badNameChar, 0);
    // If a folder had to take the file's place, the old content is gone and cannot be compared.
    if (oldFileStays) {
        EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
    }
}

// Each accepted spelling in a game of its own.
TEST(NameEntryNames, OnlyTheExactLowerCaseNickIsRefused) {
    // The first three differ from "nick" by case alone and "nicks" by one more letter, so the
    // whole word is compared exactly. One letter and ten letters are accepted as well.
    for (const std::string name : {"Nick", "NICK", "nicK", "nicks", "A", "Abcdefghij"}) {
        SCOPED_TRACE(name);
        Harness h{withRecordFile()};
        endRound(h, 1, RecordScore);
        h.type(name);
        h.tap(Enter);
        EXPECT_EQ(h.readFile("data/sound.oga"), savedWith(encoded(RecordScore), name));
        EXPECT_FALSE(h.visible("gameover"));
        EXPECT_EQ(h->shellState.inGame, 0);
    }
}

// Mode 1 takes an equal score as a record: 12 against 12 opens the field. Encoding 12 gives "ob"
// again, so of the lines only the name changes.
TEST(NameEntryRecord, ATieOpensTheFieldAndWritesTheSameScore) {
    Harness h{withRecordFile()};
    endRound(h, 1, 12);
    ASSERT_TRUE(h.shown("Edit1"));
    h.type("Tie");
    h.tap(Enter);
    EXPECT_EQ(h.readFile("data/sound.oga"), savedWith("ob", "Tie"));
}

TEST(NameEntryRecord, ASixDigitScoreKeepsLineZeroButTakesTheName) {
    Harness h{withRecordFile()};
    endRound(h, 1, 123456);
    h.type("Big");
    h.tap(Enter);
    EXPECT_EQ(h.readFile("data/sound.oga"), savedWith("ob", "Big"));
    EXPECT_EQ(h->mode1Record.bestScore, 123456);
}

// 11 is one short of the 12 on file, so no name is asked for. The file keeps its mixed line ends,
// so not even the unchanged lines were written back.
TEST(NameEntryRecord, BelowTheRecordTheOkPictureWritesNothing) {
    Harness h{withRecordFile()};
    endRound(h, 1, 11);
    EXPECT_FALSE(h.shown("Edit1"));
    h->shellState.musicOn = 0;   // as after a round started with the music switched off
    h.clearSounds();
    h.clickOn("Image11");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.visible("gameover"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_EQ(h->mode1Record.bestScore, 12);
    EXPECT_EQ(h->roundState.timeLeft, 120);
    EXPECT_EQ(h->scorebox->items[0], "ob");
    EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
}

TEST(NameEntryRecord, MenuAfterAcceptedNameShowsTheNewRecord) {
    Harness h{withRecordFile()};
    endRound(h, 1, 150);
    h.type("Ann");
    h.tap(Enter);
    roundtest::openChoice(h, 1);
    EXPECT_EQ(h.caption("Label4"), "150");
    EXPECT_EQ(h->mode1Record.bestName, "Ann");
}

class Mode2ConfirmTest : public ::testing::Test {
protected:
    Harness h{withRecordFile()};
};

TEST_F(Mode2ConfirmTest, ACountEqualToTheRecordWritesNothing) {
    endRound(h, 2, 12);
    h.clearSounds();
    h.clickOn("Image37");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
    EXPECT_FALSE(h.visible("gameover2"));
    EXPECT_TRUE(h.shown("main"));
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(h->roundState.timeLeft, 120);
}

TEST_F(Mode2ConfirmTest, OneAboveWritesLineTwoAndTheNextChoiceShowsIt) {
    endRound(h, 2, 13);
    h->shellState.musicOn = 0;
    h.clickOn("Image37");
    EXPECT_EQ(h.readFile("data/sound.oga"), savedWith("ob", "Old", "13"));
    EXPECT_EQ(h->mode2Record.bestScore2, 12);   // read again by the next mode choice
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_TRUE(h.errorTexts().empty());
    roundtest::openChoice(h, 2);
    EXPECT_EQ(h.caption("Label5"), "13");
}

// The new count reaches scorebox before the write fails, so "40" stays there. The return to the
// main screen does not happen: inGame stays 1, and musicOn keeps the 0 set beforehand, where a
// successful save turns it to 1.
TEST_F(Mode2ConfirmTest, FailedSaveKeepsThePanelAndTheNewLine) {
    endRound(h, 2, 40);
    h->shellState.musicOn = 0;
    const bool oldFileStays = recordstest::breakSaves(h);
    h.clickOn("Image37");
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot create file data/sound.oga."});
    EXPECT_EQ(h->scorebox->items[2], "40");
    EXPECT_TRUE(h.shown("gameover2"));
    EXPECT_EQ(h->shellState.inGame, 1);
    EXPECT_EQ(h->shellState.musicOn, 0);
    if (oldFileStays) {
        EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
    }
    // Another click tries again and fails again.
    h.clickOn("Image37");
    EXPECT_EQ(h.errorTexts().size(), 2u);
    EXPECT_TRUE(h.shown("gameover2"));
}

}  // namespace
