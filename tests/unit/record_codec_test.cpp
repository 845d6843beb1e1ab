// The letters of line 0 and the mode-1 record they hold.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"

namespace {

// Keeps the cells and the score from one decode to the next. decode() returns best whether or not
// the call changed it, so a line that leaves the score alone gives the earlier value.
struct Codec {
    std::int32_t cells[5] = {0, 0, 0, 0, 0};
    std::int32_t best = -1;   // a value no decode produces, to see "unchanged"
    std::int32_t decode(const std::string& line) {
        records::decodeScore(line, cells, best);
        return best;
    }
};

// An untouched line comes back as <old>, which is how the tests see that a value was not encoded.
std::string encoded(std::int32_t value, std::string line = "<old>") {
    records::encodeScore(value, line);
    return line;
}

}  // namespace

TEST(RecordCodec, TableIsTenDistinctLowerCaseLetters) {
    ASSERT_EQ(records::DigitTable.size(), 10u);
    std::set<char> seen;
    for (char c : records::DigitTable) {
        EXPECT_TRUE(c >= 'a' && c <= 'z') << c;
        seen.insert(c);
    }
    // The set drops duplicates, so ten entries mean ten different letters.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(RecordCodec, EncodeAndDecodeRoundTrip) {
    struct Case {
        std::int32_t value;
        std::string line;
    };
    // One letter stands for one digit, highest place first and without padding: with o = 1, t = 0,
    // b = 2 and r = 3, 10203 becomes otbtr.
    const std::vector<Case> cases = {
        {0, "t"}, {7, "m"}, {12, "ob"}, {150, "okt"}, {100, "ott"}, {99999, "aaaaa"}, {10203, "otbtr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.value), c.line) << c.value;
        Codec codec;
        EXPECT_EQ(codec.decode(c.line), c.value) << c.line;
    }
}

TEST(RecordCodec, SixDigitsOrMoreLeaveLineZero) {
    EXPECT_EQ(encoded(100000), "<old>");
    EXPECT_EQ(encoded(2147483647), "<old>");
    EXPECT_EQ(encoded(99999), "aaaaa");
}

TEST(RecordCodec, DecodeRules) {
    // Each row runs on the state the rows above left, as successive decodes do.
    struct Step {
        std::string line;
        std::int32_t best;
        std::vector<std::int32_t> cells;
        const char* why;
    };
    // A character outside the table, or a cell past the end of the line, keeps the old digit. So
    // oA gives 1 and the old 0, 10, while oZ finds the 7 left by tm and gives 17.
    const std::vector<Step> steps = {
        {"", -1, {0, 0, 0, 0, 0}, "empty line leaves bestScore"},
        {"150", 0, {0, 0, 0, 0, 0}, "digits instead of letters keep the start cells"},
        {"oA", 10, {1, 0, 0, 0, 0}, "a foreign second character keeps cell 2"},
        {"tm", 7, {0, 7, 0, 0, 0}, "a first letter for 0 vanishes"},
        {"oZ", 17, {1, 7, 0, 0, 0}, "an upper-case letter takes the earlier 7"},
        {"mkrsai", 17, {7, 5, 3, 8, 9}, "six letters set the cells but not bestScore"},
        {"?", 7, {7, 5, 3, 8, 9}, "a foreign one-character line takes cell 1"},
        {"ok!!!", 15389, {1, 5, 3, 8, 9}, "later cells come from the six-letter line"},
        {"", 15389, {1, 5, 3, 8, 9}, "empty again"},
        {"aaaaa", 99999, {9, 9, 9, 9, 9}, "five letters"},
    };
    // One Codec serves all rows; a new one for each would lose the digits that oZ and later rows
    // build on.
    Codec codec;
    for (const auto& s : steps) {
        EXPECT_EQ(codec.decode(s.line), s.best) << s.why;
        EXPECT_EQ(std::vector<std::int32_t>(codec.cells, codec.cells + 5), s.cells) << s.why;
    }
}
