#include "shell/form_description.h"

bool FormLine::has(const std::string& f) const {
    for (std::size_t i = 8; i < words.size(); ++i) if (words[i] == f) return true;
    return false;
}

std::string FormLine::get(const std::string& k, const std::string& def) const {
    auto it = keys.find(k);
    return it == keys.end() ? def : it->second;
}

int FormLine::num(const std::string& k, int def) const {
    auto it = keys.find(k);
    return it == keys.end() ? def : std::stoi(it->second);
}

FormLine parseFormLine(const std::string& text) {
    FormLine line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        std::string word;
        while (i < text.size() && text[i] != ' ') {
            if (text[i] == '"') {
                const std::size_t end = text.find('"', i + 1);
                word += text.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                word += text[i++];
            }
        }
        const auto eq = word.find('=');
        if (eq != std::string::npos && eq > 0) line.keys[word.substr(0, eq)] = word.substr(eq + 1);
        else line.words.push_back(word);
    }
    return line;
}
