// One line of the form description: its words in order, then its key=value
// settings. Words are separated by blanks; double quotes keep blanks inside
// a value.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct FormLine {
    std::vector<std::string> words;           // everything that is not key=value, in order
    std::map<std::string, std::string> keys;  // key=value settings
    // Bare settings such as "autosize" follow the eight positional words.
    bool has(const std::string& f) const;
    std::string get(const std::string& k, const std::string& def = "") const;
    int num(const std::string& k, int def) const;
};

FormLine parseFormLine(const std::string& text);
