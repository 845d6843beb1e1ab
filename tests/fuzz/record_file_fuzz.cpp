// Feeds arbitrary bytes to the record file's reader, its digit code and its
// integer conversion, and checks each against a plain reference of its rules.
// The first byte picks extra work (a save and load through a real file, a
// value for the encode) so the same input drives every path.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "records/record_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "record file fuzz: %s\n", what);
    std::abort();
}
void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Character by character, without looking ahead more than one byte.
std::vector<std::string> referenceSplit(std::string_view text) {
    std::vector<std::string> out;
    std::string cur;
    bool open = false;   // there are characters of a line not yet ended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') break;
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
            open = false;
        } else if (c == '\r') {
            out.push_back(cur);
            cur.clear();
            open = false;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open) out.push_back(cur);
    return out;
}

void checkLines(std::string_view text) {
    const std::vector<std::string> lines = records::splitLines(text);
    check(lines == referenceSplit(text), "splitLines differs from the reference");
    for (const auto& l : lines)
        check(l.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "a line holds a line end or NUL");
    const std::string joined = records::joinLines(lines);
    check(records::splitLines(joined) == lines, "join then split changed the lines");
    check(records::joinLines(records::splitLines(joined)) == joined, "a second round trip changed the text");
    std::size_t expected = 0;
    for (const auto& l : lines) expected += l.size() + 2;
    check(joined.size() == expected, "joinLines length");

    // Out-of-range indices throw, in-range ones do not.
    for (int index : {-1, 0, 1, 2, 3, int(lines.size()), int(lines.size()) - 1}) {
        const bool inRange = index >= 0 && std::size_t(index) < lines.size();
        try {
            const std::string& l = records::lineAt(lines, index);
            check(inRange, "lineAt accepted a line that is not there");
            check(&l == &lines[std::size_t(index)], "lineAt returned another line");
        } catch (const platform::Error& e) {
            check(!inRange, "lineAt refused a line that is there");
            check(std::string(e.what()) == "List index out of bounds (" + std::to_string(index) + ")",
                  "lineAt message");
        }
    }
    if (!lines.empty()) {
        std::vector<std::string> copy = lines;
        const int last = int(copy.size()) - 1;
        records::putLine(copy, last, "x");
        check(copy.size() == lines.size() && copy[std::size_t(last)] == "x", "putLine");
        for (int i = 0; i < last; ++i) check(copy[std::size_t(i)] == lines[std::size_t(i)], "putLine touched another line");
    }
}

void checkDecode(std::string_view text, const std::uint8_t* seedCells) {
    const std::string line(text.substr(0, std::min<std::size_t>(text.size(), 8)));
    std::int32_t cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = seedCells[i] % 10;
    std::int32_t before[5];
    std::memcpy(before, cells, sizeof cells);
    std::int32_t best = -7;   // a value no decode can give
    records::decodeScore(line, cells, best);
    for (std::size_t p = 0; p < 5; ++p) {
        const std::size_t d = p < line.size() ? records::DigitTable.find(line[p]) : std::string_view::npos;
        check(cells[p] == (d == std::string_view::npos ? before[p] : std::int32_t(d)), "digit cell");
    }
    if (line.empty() || line.size() > 5) {
        check(best == -7, "bestScore changed by a line of 0 or 6+ characters");
    } else {
        std::int32_t v = 0;
        for (std::size_t p = 0; p < line.size(); ++p) v = v * 10 + cells[p];
        check(best == v, "bestScore from the cells");
    }
}

void checkEncode(std::int32_t score) {
    std::string line = "unchanged";
    records::encodeScore(score, line);
    const std::string digits = std::to_string(score);
    if (score < 0 || digits.size() > 5) {
        check(line == "unchanged", "encode changed line 0 for a score it cannot hold");
        return;
    }
    check(line.size() == digits.size(), "encode length");
    for (char c : line) check(c >= 'a' && c <= 'z', "encode wrote a non-letter");
    std::int32_t cells[5] = {9, 9, 9, 9, 9};
    std::int32_t back = -1;
    records::decodeScore(line, cells, back);
    check(back == score, "decode(encode(score)) != score");
}

bool isDec(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void checkStrToInt(std::string_view text) {
    // A line never holds a NUL, and the message could not show one.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    const std::string s(text.substr(0, std::min<std::size_t>(text.size(), 24)));
    // Plain decimal with optional blanks and sign: the value must come back.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool plain = j < s.size();
    for (std::size_t k = j; k < s.size(); ++k) plain = plain && isDec(s[k]);
    bool fits = false;
    long long want = 0;
    if (plain && s.size() - j <= 18) {
        want = std::strtoll(s.c_str() + i, nullptr, 10);
        fits = want >= INT32_MIN && want <= INT32_MAX;
    }
    bool foreign = false;
    for (char c : s)
        foreign = foreign || !(isHex(c) || c == ' ' || c == '+' || c == '-' || c == '$' || c == 'x' || c == 'X');
    try {
        const std::int32_t got = records::strToInt(s);
        check(!foreign, "strToInt accepted a character no number has");
        check(!s.empty(), "strToInt accepted an empty text");
        if (plain && fits) check(got == want, "strToInt value");
        if (plain && s.size() - j <= 18 && !fits) fail("strToInt accepted a value outside int32");
    } catch (const platform::Error& e) {
        check(!(plain && fits), "strToInt refused a plain decimal number");
        check(std::string(e.what()) == "'" + s + "' is not a valid integer value", "strToInt message");
    }
}

std::string& saveDir() {
    static std::string dir;
    return dir;
}

void removeSaveDir() {
    if (saveDir().empty()) return;
    ::unlink((saveDir() + "/sound.oga").c_str());
    ::rmdir(saveDir().c_str());
}

// Saves the lines to a real file and loads them back; no temporary is left.
void checkSaveLoad(const std::vector<std::string>& lines) {
    std::string& dir = saveDir();
    if (dir.empty()) {
        // run-fuzz.sh hands over a folder (on a memory file system where it
        // can: the save syncs to disk) and removes it even after a crash.
        if (const char* given = std::getenv("TOBRIK_FUZZ_SAVE_DIR"); given && *given) {
            dir = given;
        } else {
            std::string templ = "/tmp/tobrik2-fuzz-XXXXXX";
            if (!mkdtemp(templ.data())) fail("mkdtemp");
            dir = templ;
            std::atexit(removeSaveDir);
        }
    }
    const std::string path = dir + "/sound.oga";
    records::saveLines(path, lines);
    check(records::loadLines(path) == lines, "load(save(lines)) != lines");
    // Only the record file itself may stand in the folder.
    int entries = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++entries;
        closedir(d);
    }
    check(entries == 1, "a temporary file was left beside the record file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkLines(text);

    std::uint8_t cells[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 5 && i < size; ++i) cells[i] = data[size - 1 - i];
    checkDecode(text, cells);
    // Every line too: the game decodes line 0 whatever the file holds.
    const auto lines = records::splitLines(text);
    if (!lines.empty()) checkDecode(lines[0], cells);
    if (lines.size() > 2) checkStrToInt(lines[2]);
    checkStrToInt(text);

    if (size >= 4) {
        std::int32_t score;
        std::memcpy(&score, data, 4);
        checkEncode(score);
        checkEncode(std::int32_t(std::uint32_t(score) % 100000u));
        checkEncode(std::int32_t(std::uint32_t(score) % 1000000u));
    }
    // A real file now and then: it costs an fsync.
    if (size > 0 && data[0] == 7 && size > 1 && data[1] % 16 == 0) checkSaveLoad(lines);
    return 0;
}
