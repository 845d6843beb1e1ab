// The submission code and address: the code must come apart again through
// the same tables, since that is all the server has.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/submission.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

struct Decoded {
    char digit[4];
    std::string score;
    std::string name;
};

// The server's side of a 34-character code.
Decoded decode(const std::string& code) {
    std::map<char, char> score, name;
    // The table is turned round, which loses nothing only while its values are distinct; the table
    // test below checks that.
    for (const auto& [k, v] : records::ScoreTable) score[v] = k;
    for (const auto& [k, v] : records::NameTable) name[v] = k;
    const auto at = [&](int pos) { return code.at(std::size_t(pos - 1)); };
    Decoded d{{at(1), at(13), at(15), at(27)}, "", ""};
    for (int pos : {2, 5, 9, 12, 14}) d.score += score.at(at(pos));
    for (int pos : {16, 19, 23, 26, 28, 30, 31, 32, 33, 34}) d.name += name.at(at(pos));
    // Short texts are padded on the left, so leading pads are removed. The pad is no digit, so a
    // zero in a score is never taken for one.
    d.score.erase(0, d.score.find_first_not_of(records::ScorePad));
    d.name.erase(0, d.name.find_first_not_of(records::NamePad));
    return d;
}

// The code does not keep the case of a name, so a decoded name can only be compared in small
// letters.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

TEST(Submission, TablesHaveTheirKindsAndAreOneToOne) {
    std::set<char> keys, values;
    for (const auto& [k, v] : records::ScoreTable) {
        EXPECT_TRUE(isDigit(k) || k == records::ScorePad);
        EXPECT_TRUE(isLower(v));
        keys.insert(k);
        values.insert(v);
    }
    // Ten digits and the pad make 11. The sets drop duplicates, so a key or value used twice would
    // lower the count.
    EXPECT_EQ(keys.size(), 11u);
    EXPECT_EQ(values.size(), 11u);
    EXPECT_FALSE(isDigit(records::ScorePad));

    keys.clear();
    values.clear();
    for (const auto& [k, v] : records::NameTable) {
        EXPECT_TRUE(isLower(k) || k == records::NamePad);
        EXPECT_TRUE(isDigit(v) || isLower(v));
        keys.insert(k);
        values.insert(v);
    }
    // 26 letters and the pad. Capitals have no entries of their own.
    EXPECT_EQ(keys.size(), 27u);
    EXPECT_EQ(values.size(), 27u);
    // If the pad were a letter in either case, decoding would strip it from names that begin with
    // it.
    EXPECT_FALSE(isLower(records::NamePad) || (records::NamePad >= 'A' && records::NamePad <= 'Z'));

    const auto& s = records::HashSeparators;
    // The widths add up to 15 and fix where everything else stands: with 4 digits, 5 score and 10
    // name characters they make 34.
    const std::vector<std::pair<std::string_view, std::size_t>> widths = {
        {s.a1, 2}, {s.a2, 3}, {s.a3, 2}, {s.b1, 2}, {s.b2, 3}, {s.b3, 2}, {s.b4, 1}};
    for (const auto& [sep, width] : widths) {
        EXPECT_EQ(sep.size(), width) << sep;
        for (char c : sep) EXPECT_TRUE(isDigit(c) || isLower(c)) << sep;
    }
}

TEST(Submission, CodeDecodesBackToScoreAndName) {
    const std::vector<std::string> scores = {"101", "150", "1234", "99999"};
    const std::vector<std::string> names = {"a", "Z", "bob", "BOB", "Bob", "zandoverix", "ZANDOVERIX", "AbCdEfGhIj"};
    // The digit moves on with each code, so the 32 combinations go through all ten digits at least
    // three times. The same digit has to appear in all four digit places.
    int digit = 0;
    for (const auto& score : scores) {
        for (const auto& name : names) {
            const std::string code = records::buildScoreHash(score, name, digit);
            ASSERT_EQ(code.size(), 34u) << score << " " << name;
            for (char c : code) EXPECT_TRUE(isDigit(c) || isLower(c)) << code;
            const Decoded d = decode(code);
            for (char c : d.digit) EXPECT_EQ(c, char('0' + digit)) << code;
            EXPECT_EQ(d.score, score) << code;
            EXPECT_EQ(d.name, lower(name)) << code;
            // Capitals and small letters give the same code.
            EXPECT_EQ(code, records::buildScoreHash(score, lower(name), digit));
            digit = (digit + 1) % 10;
        }
    }
}

TEST(Submission, PaddingAndFixedPositions) {
    const std::string code = records::buildScoreHash("150", "bob", 4);
    const auto pad = *records::scoreCharCode(records::ScorePad);
    const auto namePad = *records::nameCharCode(records::NamePad);
    // Indexing counts from 0, so this is position 2. "150" fills three of the five score places
    // and leaves two pads in front.
    EXPECT_EQ(code[1], pad);       // score character 1
    EXPECT_EQ(code[4], pad);       // score character 2
    // "bob" takes the last three name places, 32 to 34, and the seven before them are padded.
    for (int pos : {16, 19, 23, 26, 28, 30, 31}) EXPECT_EQ(code.at(std::size_t(pos - 1)), namePad) << pos;
    EXPECT_EQ(code.substr(2, 2), records::HashSeparators.a1);
    EXPECT_EQ(code.substr(5, 3), records::HashSeparators.a2);
    EXPECT_EQ(code.substr(9, 2), records::HashSeparators.a3);
    EXPECT_EQ(code.substr(16, 2), records::HashSeparators.b1);
    EXPECT_EQ(code.substr(19, 3), records::HashSeparators.b2);
    EXPECT_EQ(code.substr(23, 2), records::HashSeparators.b3);
    EXPECT_EQ(code.substr(28, 1), records::HashSeparators.b4);
}

// Anything beyond the limit is cut off at the end, so two long scores with the same first five
// digits share one code.
TEST(Submission, OnlyTheFirstFiveDigitsAndTenLettersCount) {
    EXPECT_EQ(records::buildScoreHash("123456", "Tobrik", 1), records::buildScoreHash("12345", "Tobrik", 1));
    EXPECT_EQ(records::buildScoreHash("150", "abcdefghijkl", 2), records::buildScoreHash("150", "abcdefghij", 2));
}

TEST(Submission, AForeignCharacterShortensTheCode) {
    // The blank gives nothing, so everything after it moves one place left.
    const std::string withBlank = records::buildScoreHash("150", "A bcdefghi", 3);
    std::string expected = records::buildScoreHash("150", "Axbcdefghi", 3);
    ASSERT_EQ(expected.size(), 34u);
    expected.erase(18, 1);   // name character 2 stands at position 19
    EXPECT_EQ(withBlank.size(), 33u);
    EXPECT_EQ(withBlank, expected);

    // A padded short name with a blank, as the name rules never store.
    EXPECT_EQ(records::buildScoreHash("150", "Bo b", 3).size(), 33u);
    EXPECT_EQ(records::buildScoreHash("1 50", "Bob", 3).size(), 33u);
}

TEST(Submission, ShortTextsAreNotReadPastTheirEnd) {
    struct Case {
        std::string score, name;
        std::size_t size;
    };
    // Each size is 34 less the characters that are missing: an empty score costs 5, an empty name
    // 10, both 15. A score is padded from two characters on, a name from one.
    const std::vector<Case> cases = {
        {"5", "Tobrik", 30},    // one character is not padded: four are missing
        {"", "Tobrik", 29},
        {"150", "", 24},
        {"", "", 19},
        {"12", "a", 34},        // two characters are padded
    };
    for (const auto& c : cases) {
        const std::string code = records::buildScoreHash(c.score, c.name, 9);
        EXPECT_EQ(code.size(), c.size) << "'" << c.score << "' '" << c.name << "'";
        EXPECT_EQ(code.front(), '9');
    }
    // With both texts empty only digits and separators remain. The digits of positions 13 and 15
    // become neighbours because the score character between them is gone, hence the "99".
    const std::string onlyDigits = records::buildScoreHash("", "", 9);
    const auto& s = records::HashSeparators;
    EXPECT_EQ(onlyDigits, std::string("9") + std::string(s.a1) + std::string(s.a2) + std::string(s.a3) + "99" +
                              std::string(s.b1) + std::string(s.b2) + std::string(s.b3) + "9" +
                              std::string(s.b4));
}

TEST(Submission, PercentEncoding) {
    struct Case {
        std::string in, out;
    };
    // Letters, digits and - . _ ~ pass unchanged; any other byte becomes % and two capital hex
    // digits. It works on bytes, not characters, so the two-byte sequence C3 A9 gives two groups,
    // and FF must not be sign-extended.
    const std::vector<Case> cases = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b&c d@x", "a%2Bb%26c%20d%40x"},
        {"p=q#r?s/t%", "p%3Dq%23r%3Fs%2Ft%25"},
        {"\xc3\xa9\x01\x7f\xff", "%C3%A9%01%7F%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(records::percentEncode(c.in), c.out) << c.in;
}

// The mail address is percent-encoded, so its @ arrives as %40. A code of digits and small letters
// has nothing to escape.
TEST(Submission, Address) {
    EXPECT_EQ(records::submissionAddress("http://h.example", "0abc", "me@x.org"),
              "http://h.example/tobrik2/score2.php?hash=0abc&email=me%40x.org");
}
