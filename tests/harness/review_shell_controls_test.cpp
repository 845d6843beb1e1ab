// The window's controls as a player meets them in the name field: where a
// click into the field leaves the caret, what the next key does, and what a
// paste puts in.
#include <string>

#include <gtest/gtest.h>

#include "tests/harness/records_fixture.h"

namespace {

struct ClickCase {
    const char* where;
    int dx;               // from the field's left edge; negative: from its right edge
    int caret;
    const char* afterTyping;
};

// The field opens with "nick" selected; a click drops the selection and puts
// the caret where the pointer is, so typing inserts instead of replacing.
TEST(EditClick, ClickIntoTheOpenedNameFieldPlacesTheCaretAndDropsTheSelection) {
    const ClickCase cases[] = {
        {"right end", -6, 4, "nickz"},
        {"left edge", 3, 0, "znick"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.where);
        Harness h;
        recordstest::endRound(h, 1, 500);
        ASSERT_TRUE(h.focused("Edit1"));
        ASSERT_EQ(h->Edit1->selLength(), 4);

        const platform::Rect r = h.control("Edit1").windowRect();
        h.click(c.dx >= 0 ? r.x + c.dx : r.x + r.w + c.dx, r.y + r.h / 2);
        EXPECT_TRUE(h.focused("Edit1"));
        EXPECT_EQ(h->Edit1->selLength(), 0);
        EXPECT_EQ(h->Edit1->caret(), c.caret);

        h.type("z");
        EXPECT_EQ(h.caption("Edit1"), c.afterTyping);
    }
}

// Between two characters the caret goes to the nearer boundary.
TEST(EditClick, ClickInsideTheTextGoesToTheNearerBoundary) {
    Harness h;
    recordstest::endRound(h, 1, 500);
    ASSERT_TRUE(h.focused("Edit1"));
    h->Edit1->setText("WWWW");

    int w1 = 0, w2 = 0, th = 0;
    h.app().fonts().measure("W", h->Edit1->face, h->Edit1->heightPx, w1, th);
    h.app().fonts().measure("WW", h->Edit1->face, h->Edit1->heightPx, w2, th);
    ASSERT_GT(w2 - w1, 4);
    const platform::Rect r = h.control("Edit1").windowRect();
    const int textX = r.x + 4;

    h.click(textX + w1 + 1, r.y + r.h / 2);    // just right of the first boundary
    EXPECT_EQ(h->Edit1->caret(), 1);
    h.click(textX + w2 - 1, r.y + r.h / 2);    // just left of the second
    EXPECT_EQ(h->Edit1->caret(), 2);
    EXPECT_EQ(h->Edit1->selLength(), 0);
}

struct PasteCase {
    const char* clipboard;
    const char* field;
    bool accepted;
};

// A one-line field keeps the clipboard's first line only; a tab stays a
// character of the name, so the name rules refuse it.
TEST(EditPaste, OnlyTheFirstLineGoesInAndOtherControlCharactersStay) {
    const PasteCase cases[] = {
        {"Bob\r\nAlice", "Bob", true},
        {"Ann\nBen", "Ann", true},
        {"\nLater", "", false},
        {"Bo\tb", "Bo\tb", false},
        {"Abcdefghijkl\nx", "Abcdefghij", true},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.clipboard);
        Harness h;
        recordstest::endRound(h, 1, 500);
        ASSERT_TRUE(h.focused("Edit1"));
        h.setClipboard(c.clipboard);
        h.tap('V', false, true);
        EXPECT_EQ(h.caption("Edit1"), c.field);
        (void)h.windowPixel(0, 0);   // the field paints whatever it holds
        h.tap(recordstest::Enter);
        EXPECT_EQ(h.shown("gameover"), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(h->scorebox->items.at(1), c.field);
        }
    }
}

}  // namespace
