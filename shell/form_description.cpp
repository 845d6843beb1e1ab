/*
 * Turns the text of the form description into checked lines of words and settings. FormLines hands
 * out the raw text and number of each line that counts, and parseFormLine splits it and checks its
 * word count against the shape of its kind. Numbers stay text until num or integer is called, so a
 * bad one raises only then, through the same throwFormError.
 */
#include "shell/form_description.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The words that each kind of line needs; every other line is a component.
struct LineShape {
    const char* kind;
    std::size_t words;
    const char* form;
};
constexpr LineShape Shapes[] = {
    {"region", 2, "region NAME RECTANGLES..."},
    {"sprite", 6, "sprite NAME FILE keyed|opaque W H"},
    {"wave", 3, "wave NAME FILE"},
    {"assign", 5, "assign STATE KEY KEY KEY"},
};
constexpr LineShape Placed{"component", 8, "NAME CLASS PARENT X Y W H shown|hidden"};
constexpr LineShape Unplaced{"component", 3, "NAME CLASS -"};   // timers, lists, the music

// A whole decimal number, or false.
bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

}  // namespace

void throwFormError(int number, const std::string& what) {
    throw FormDescriptionError("Form description line " + std::to_string(number) + ": " + what);
}

bool FormLine::has(const std::string& f) const {
    // Starts past words 0 to 7, so a component whose name equals a setting doesn't match; a
    // shorter line has none.
    for (std::size_t i = 8; i < words.size(); ++i) if (words[i] == f) return true;
    return false;
}

std::string FormLine::get(const std::string& k, const std::string& def) const {
    auto it = keys.find(k);
    return it == keys.end() ? def : it->second;
}

int FormLine::num(const std::string& k, int def) const {
    auto it = keys.find(k);
    if (it == keys.end()) return def;
    int v = 0;
    // The default stands in for an absent key only; a present but malformed value raises.
    if (!toInt(it->second, v)) throwFormError(number, k + "=" + it->second + " is not a whole number");
    return v;
}

int FormLine::integer(std::size_t word) const {
    int v = 0;
    // The index counts from 0 but the message from 1: integer(3) complains about word 4.
    if (word >= words.size() || !toInt(words[word], v))
        throwFormError(number, "word " + std::to_string(word + 1) + " (" + (word < words.size() ? words[word] : "") +
                                   ") is not a whole number");
    return v;
}

bool FormLines::next(std::string& text, int& number) {
    while (std::getline(in_, text)) {
        // Counts skipped lines too, so a component after a comment and a blank line is number 3.
        ++number_;
        // Must precede the empty check, or a blank line ending in CR LF would be handed out.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        number = number_;
        return true;
    }
    return false;
}

FormLine parseFormLine(const std::string& text, int number) {
    FormLine line;
    line.number = number;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        std::string word;
        while (i < text.size() && text[i] != ' ') {
            // Quotes may open mid-word and are dropped: caption="Best score" becomes one word,
            // split below into caption and Best score.
            if (text[i] == '"') {
                const std::size_t end = text.find('"', i + 1);
                if (end == std::string::npos)
                    throwFormError(number, "the quote at column " + std::to_string(i + 1) + " is not closed");
                word += text.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                word += text[i++];
            }
        }
        const auto eq = word.find('=');
        // Only the first '=' splits, a repeated key keeps its last value, and a word starting with
        // '=' stays positional.
        if (eq != std::string::npos && eq > 0) line.keys[word.substr(0, eq)] = word.substr(eq + 1);
        else line.words.push_back(word);
    }
    if (line.words.empty())
        throwFormError(number, line.keys.empty() ? "the line holds only blanks" : "the line has settings but no name");
    const auto& w = line.words;
    // The window's own line has no parent but a place and a size.
    const LineShape* shape = w.size() >= 3 && w[2] == "-" && w[1] != "TForm1" ? &Unplaced : &Placed;
    // A kind word in first place overrides the component shapes.
    for (const LineShape& s : Shapes)
        if (w[0] == s.kind) shape = &s;
    if (w.size() < shape->words)
        throwFormError(number, std::string(shape->kind[0] == 'a' ? "an " : "a ") + shape->kind + " line needs " + std::to_string(shape->words) +
                                   " words (" + shape->form + "), this one has " + std::to_string(w.size()));
    return line;
}
