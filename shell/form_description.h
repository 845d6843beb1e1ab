// One line of the form description: its words in order, then its key=value
// settings. Words are separated by blanks; double quotes keep blanks inside
// a value. A malformed line raises FormDescriptionError, whose message
// names the line and what is wrong with it.
#pragma once
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"

class FormDescriptionError : public platform::Error {
public:
    explicit FormDescriptionError(const std::string& message) : platform::Error(message, "EParserError") {}
};

struct FormLine {
    int number = 0;                           // 1 for the description's first line
    std::vector<std::string> words;           // everything that is not key=value, in order
    std::map<std::string, std::string> keys;  // key=value settings
    // Bare settings such as "autosize" follow the eight positional words.
    bool has(const std::string& f) const;
    std::string get(const std::string& k, const std::string& def = "") const;
    int num(const std::string& k, int def) const;
    int integer(std::size_t word) const;      // a positional word that must be a number
};

// The description's lines one by one, those that describe something: blank
// lines and '#' comments are passed over, a CR before the line end dropped.
class FormLines {
public:
    explicit FormLines(const std::string& description) : in_(description) {}
    // The next such line and its number (1 for the first line); false at the end.
    bool next(std::string& text, int& number);
private:
    std::istringstream in_;
    int number_ = 0;
};

// Reads line `number`; raises on an unclosed quote, a line with no words,
// and a line with fewer words than its kind needs.
FormLine parseFormLine(const std::string& text, int number);

// The error for line `number` of the description.
[[noreturn]] void throwFormError(int number, const std::string& what);
