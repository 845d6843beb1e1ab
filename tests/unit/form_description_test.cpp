// The reader of the form description's lines.
#include "shell/form_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/child_bound.h"

namespace {

// Whether reading `text` as line `number` fails with exactly `want`; says
// what it got otherwise.
bool failsWith(const std::string& text, int number, const std::string& want) {
    // Only a FormDescriptionError counts as a failed read; another exception type passes through
    // to the caller.
    try {
        parseFormLine(text, number);
        std::fprintf(stderr, "read without an error: %s\n", text.c_str());
    } catch (const FormDescriptionError& e) {
        // `want` is a std::string, so this compares the whole text, not pointers.
        if (e.what() == want) return true;
        std::fprintf(stderr, "got: %s\n", e.what());
    }
    return false;
}

// A setting with "=" stays out of `words`, while a bare word joins them even after a setting:
// `autosize` follows `picture=` and becomes the ninth word.
TEST(FormLine, WordsSettingsAndQuotedBlanks) {
    const FormLine l = parseFormLine(
        R"(Image7 TImage Form1 412 496 13 13 shown picture=Image7.jpg autosize hint="Exit now" caption="" OnClick=Image7Click)", 9);
    EXPECT_EQ(l.number, 9);
    EXPECT_EQ(l.words, (std::vector<std::string>{"Image7", "TImage", "Form1", "412", "496", "13", "13", "shown", "autosize"}));
    EXPECT_EQ(l.get("hint"), "Exit now");
    // A setting given as "" is present and empty, so the fallback "none" is not used.
    EXPECT_EQ(l.get("caption", "none"), "");
    EXPECT_EQ(l.get("OnClick"), "Image7Click");
    EXPECT_TRUE(l.has("autosize"));
    EXPECT_FALSE(l.has("Image7"));   // positional words are no bare settings
    // Indexes count from 0 over the words: Image7 is 0, TImage 1, Form1 2, so 412 is at 3.
    EXPECT_EQ(l.integer(3), 412);
    EXPECT_EQ(l.num("size", 11), 11);
    // Lines without a place need only their name, class and "-".
    EXPECT_EQ(parseFormLine("logo TTimer - interval=2000", 1).num("interval", 0), 2000);
    EXPECT_EQ(parseFormLine("Form1 TForm1 - 416 348 619 512 shown", 1).integer(5), 619);
}

TEST(FormLine, MalformedLinesNameTheLineAndTheFault) {
    // The count asked for depends on the first word. A component line that goes on past "-" has
    // begun a place and needs all 8 words, so `Form1 TForm1 - 416 348 619` fails with 6.
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"   ", "the line holds only blanks"},
        {"caption=\"x\" size=3", "the line has settings but no name"},
        {"sprite koule koule.dib keyed", "a sprite line needs 6 words (sprite NAME FILE keyed|opaque W H), this one has 4"},
        {"wave click", "a wave line needs 3 words (wave NAME FILE), this one has 2"},
        {"assign 3 76", "an assign line needs 5 words (assign STATE KEY KEY KEY), this one has 3"},
        {"region", "a region line needs 2 words (region NAME RECTANGLES...), this one has 1"},
        {"Image7 TImage Form1 412 496", "a component line needs 8 words (NAME CLASS PARENT X Y W H shown|hidden), this one has 5"},
        {"Form1 TForm1 - 416 348 619", "a component line needs 8 words (NAME CLASS PARENT X Y W H shown|hidden), this one has 6"},
        {"logo TTimer", "a component line needs 8 words (NAME CLASS PARENT X Y W H shown|hidden), this one has 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(failsWith(c.text, 12, std::string("Form description line 12: ") + c.want));
    }
    // This line has its 8 words, so parsing succeeds; the "x" at index 4 fails only when it is
    // read as a number.
    const FormLine l = parseFormLine("Label1 TLabel hiskore 16 x 32 13 hidden size=big", 30);
    EXPECT_THROW(l.integer(4), FormDescriptionError);
    try {
        // The fallback 11 stands in for an absent setting only, not for one that is present but
        // malformed.
        l.num("size", 11);
        ADD_FAILURE() << "size=big read as a number";
    } catch (const FormDescriptionError& e) {
        EXPECT_STREQ(e.what(), "Form description line 30: size=big is not a whole number");
    }
}

// The reader once went back to the line's start at an unclosed quote and
// grew its word without end.
TEST(FormLine, AnUnclosedQuoteEndsTheReading) {
    // Columns count from 1: `caption` starts at column 41, "=" is at 48 and the opening quote at
    // 49.
    EXPECT_ENDS_WITHIN(2, failsWith(R"(Label1 TLabel hiskore 16 8 32 13 hidden caption="Label1)", 7,
                                    "Form description line 7: the quote at column 49 is not closed"));
}

}  // namespace
