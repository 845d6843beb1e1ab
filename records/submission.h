// The submission code that carries the mode-1 record and its holder to the
// score server, and the address that hands it over. The code is a plain
// substitution: the server undoes it with the same tables.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace records {

// Fills the score text up to five characters; not a digit, so it cannot be
// mistaken for one.
inline constexpr char ScorePad = '#';
// Fills the name up to ten characters; not a letter, for the same reason.
inline constexpr char NamePad = '*';

// Key: a decimal digit or ScorePad. Value: eleven distinct lower-case letters.
inline constexpr std::array<std::pair<char, char>, 11> ScoreTable = {{
    {'0', 'q'}, {'1', 'w'}, {'2', 'h'}, {'3', 'z'}, {'4', 'c'}, {'5', 'u'},
    {'6', 'f'}, {'7', 'j'}, {'8', 'n'}, {'9', 'd'}, {ScorePad, 'v'},
}};

// Key: a letter (capital and small alike, listed as small) or NamePad.
// Value: 27 distinct digits or lower-case letters.
inline constexpr std::array<std::pair<char, char>, 27> NameTable = {{
    {'a', 'k'}, {'b', '3'}, {'c', 'x'}, {'d', 'p'}, {'e', '7'}, {'f', 'b'},
    {'g', 'r'}, {'h', '0'}, {'i', 'm'}, {'j', 'e'}, {'k', '5'}, {'l', 'y'},
    {'m', 'a'}, {'n', '9'}, {'o', 'g'}, {'p', 't'}, {'q', '1'}, {'r', 'l'},
    {'s', 'o'}, {'t', '4'}, {'u', 'i'}, {'v', 'w'}, {'w', '8'}, {'x', 's'},
    {'y', '2'}, {'z', 'f'}, {NamePad, '6'},
}};

// Fixed fillers between the substituted characters: A1 A2 A3 in the score
// part, B1 B2 B3 B4 in the name part.
struct Separators {
    std::string_view a1, a2, a3, b1, b2, b3, b4;
};
inline constexpr Separators HashSeparators = {"t7", "k2m", "9e", "r5", "xa3", "b8", "g"};

// The value of `c` in its table, or nothing when `c` is no key.
std::optional<char> scoreCharCode(char c);
std::optional<char> nameCharCode(char c);

// The code from the score text, the holder's name and the random digit
// (0..9). 34 characters when every used character is a key of its table;
// each character that is not, or is missing from a short text, makes it one
// shorter.
std::string buildScoreHash(std::string_view scoreText, std::string_view name, int randomDigit);

// RFC 3986 query value: A-Z a-z 0-9 - . _ ~ stay, every other byte is %XX.
std::string percentEncode(std::string_view text);

// base + "/tobrik2/score2.php?hash=" + code + "&email=" + encoded e-mail.
std::string submissionAddress(std::string_view base, std::string_view code, std::string_view email);

}  // namespace records
