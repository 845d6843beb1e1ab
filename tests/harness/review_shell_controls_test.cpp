// The window's controls as a player meets them in the name field and the
// e-mail field: where a click into a field leaves the caret, what the next
// key does, what a paste puts in, and how a text wider than its box scrolls.
#include <algorithm>
#include <cstdlib>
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

// ---------------------------------------------------------------- scrolling

int widthOf(Harness& h, const platform::Edit& e, const std::string& text) {
    int w = 0, th = 0;
    h.app().fonts().measure(text, e.face, e.heightPx, w, th);
    return w;
}

// The caret as painted: the one column inside the box that is black over
// the whole height of the text line; -1 when there is none.
int caretColumn(Harness& h, const platform::Edit& e) {
    int tw = 0, th = 0;
    h.app().fonts().measure("Xg", e.face, e.heightPx, tw, th);
    const platform::Rect r = e.windowRect();
    const int ty = r.y + (r.h - th) / 2;
    const int y0 = std::max(ty, r.y + 2), y1 = std::min(ty + th, r.y + r.h - 2);
    int found = -1;
    for (int x = r.x + 2; x < r.x + r.w - 2; ++x) {
        bool black = true;
        for (int y = y0; y < y1 && black; ++y) black = h.windowPixel(x, y) == 0;
        if (black) {
            if (found >= 0) return -1;
            found = x;
        }
    }
    return found;
}

// Where the caret belongs: after the text from the first character in view.
int caretPlace(Harness& h, const platform::Edit& e) {
    const int first = e.firstShown();
    return e.windowRect().x + platform::Edit::TextInset +
           widthOf(h, e, e.text().substr(std::size_t(first), std::size_t(e.caret() - first)));
}

void openSendDialog(Harness& h) {
    h.skipIntro();
    h.moveOnto("score1");
    if (!h.shown("score2")) h->score2->show();
    h.clickOn("score2");
    h.clickOn("Image22");
    ASSERT_TRUE(h.shown("conf"));
    h.clickOn("mail");
    h.tap(recordstest::Home);
    h.tap(recordstest::End, true);
}

struct ScrollCase {
    const char* field;
    const char* typed;   // wider than the box
};

// Typing past the box's right edge scrolls the text so the caret stays in
// view; every move of the caret keeps it there; Home shows the start again.
TEST(EditScroll, TheCaretStaysInViewAndHomeShowsTheStart) {
    const ScrollCase cases[] = {
        {"Edit1", "WWWWWWWWWW"},
        {"mail", "a.rather.long.address-of-a-player@mail.example.org"},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.field);
        Harness h;
        if (std::string(c.field) == "Edit1") recordstest::endRound(h, 1, 500);
        else openSendDialog(h);
        ASSERT_TRUE(h.focused(c.field));
        const auto& e = static_cast<const platform::Edit&>(h.control(c.field));
        const platform::Rect r = e.windowRect();
        ASSERT_GT(widthOf(h, e, c.typed), r.w);

        h.type(c.typed);
        ASSERT_EQ(e.text(), c.typed);
        EXPECT_GT(e.firstShown(), 0);
        EXPECT_EQ(caretColumn(h, e), caretPlace(h, e));
        EXPECT_LT(caretColumn(h, e), r.x + r.w - 2);

        h.tap(recordstest::Home);
        EXPECT_EQ(e.firstShown(), 0);
        EXPECT_EQ(caretColumn(h, e), r.x + platform::Edit::TextInset);

        h.tap(recordstest::End);
        EXPECT_GT(e.firstShown(), 0);
        for (int k = int(e.text().size()); k > 0; --k) {
            SCOPED_TRACE(k);
            ASSERT_GE(caretColumn(h, e), r.x + 2);
            ASSERT_EQ(caretColumn(h, e), caretPlace(h, e));
            h.tap(platform::vk::Left);
        }
        EXPECT_EQ(e.firstShown(), 0);
    }
}

// Deleting from the end of a scrolled text pulls its hidden start back into
// view, so a text that fits again shows whole.
TEST(EditScroll, ATextThatFitsAgainShowsFromItsStart) {
    Harness h;
    recordstest::endRound(h, 1, 500);
    const auto& e = static_cast<const platform::Edit&>(h.control("Edit1"));
    h.type("WWWWWWWWWW");
    ASSERT_GT(e.firstShown(), 0);
    while (widthOf(h, e, e.text()) + 1 > e.bounds().w - platform::Edit::TextInset - 2) h.tap(platform::vk::Back);
    EXPECT_EQ(e.firstShown(), 0);
    EXPECT_EQ(caretColumn(h, e), caretPlace(h, e));
}

// A click into a scrolled text goes to the nearest boundary of what shows
// there, and the view stays where it is.
TEST(EditScroll, AClickIntoAScrolledTextGoesToTheNearestBoundaryInView) {
    Harness h;
    openSendDialog(h);
    h.type("a.rather.long.address-of-a-player@mail.example.org");
    auto& e = static_cast<platform::Edit&>(h.control("mail"));
    const int first = e.firstShown();
    ASSERT_GT(first, 0);
    const platform::Rect r = e.windowRect();
    const int tx = r.x + platform::Edit::TextInset;
    for (const int x : {r.x + 3, r.x + 30, r.x + r.w / 2, r.x + r.w - 10}) {
        SCOPED_TRACE(x);
        int best = first, bestDist = std::abs(x - tx);
        for (int pos = first + 1; pos <= int(e.text().size()); ++pos) {
            const int bx = tx + widthOf(h, e, e.text().substr(std::size_t(first), std::size_t(pos - first)));
            if (bx > r.x + r.w) break;
            if (std::abs(x - bx) < bestDist) best = pos, bestDist = std::abs(x - bx);
        }
        h.click(x, r.y + r.h / 2);
        EXPECT_EQ(e.caret(), best);
        EXPECT_EQ(e.firstShown(), first);
        EXPECT_EQ(caretColumn(h, e), caretPlace(h, e));
    }
}

}  // namespace
