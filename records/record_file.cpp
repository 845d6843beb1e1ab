/*
 * Moves the record list between a file and memory, and turns scores into letters and back.
 * loadLines reads a file through splitLines; saveLines joins the lines and replaces the file in
 * one rename. lineAt and putLine give checked access to the list between the two. decodeScore and
 * encodeScore are inverses for scores of up to five digits, and the caller owns the cells, lines
 * and scores they work on.
 */
#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/error.h"

namespace records {

// Blank lines are kept: "a", CR LF, LF, "b" gives "a", an empty line and "b".
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            ++i;
            // Only CR LF is one line end; LF CR is two.
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Text that closes with a line end adds no empty item, so lines without CR, LF or NUL come
    // back from joinLines unchanged.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> loadLines(const std::string& path) {
    struct stat st {};
    // A folder opens fine as a stream on Linux but is no record file.
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        throw platform::Error("Cannot open file " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("Cannot open file " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw platform::Error("Cannot open file " + path);
    return splitLines(text);
}

namespace {

// One write call may take only part of the data, so the loop goes on from where it stopped; a call
// interrupted by a signal is tried again.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives the current folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void saveLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string failure = "Cannot create file " + path;
    const std::string data = joinLines(lines);

    // Keep the old file's permissions; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) throw platform::Error(failure);

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name only adds to path, so both files share a folder and the rename need not cross
        // file systems.
        tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken, such as a leftover of a crashed run, is worth another try;
        // O_EXCL keeps such a file from being overwritten.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw platform::Error(failure);

    bool ok = writeAll(fd, data);
    // Set explicitly because the umask may have cleared bits at creation, and before the rename so
    // the record never appears with other permissions.
    if (ok && hadOld) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The content must reach the disk before the rename, or a crash could leave the record's name
    // on an incomplete file.
    if (ok) ok = ::fsync(fd) == 0;
    // Closed even after a failure, so the descriptor is not leaked; close may itself report a late
    // write error.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        throw platform::Error(failure);
    }
    // Make the rename itself durable; the new content is in place either way.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The result refers into the caller's list and is good only until that item or the list changes.
const std::string& lineAt(const std::vector<std::string>& lines, int index) {
    if (index < 0 || std::size_t(index) >= lines.size())
        throw platform::Error("List index out of bounds (" + std::to_string(index) + ")");
    return lines[std::size_t(index)];
}

// Replaces an existing item and never grows the list, so an index equal to the size throws too.
void putLine(std::vector<std::string>& lines, int index, const std::string& text) {
    if (index < 0 || std::size_t(index) >= lines.size())
        throw platform::Error("List index out of bounds (" + std::to_string(index) + ")");
    lines[std::size_t(index)] = text;
}

std::int32_t strToInt(const std::string& text) {
    const auto fail = [&]() { return platform::Error("'" + text + "' is not a valid integer value"); };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before any prefix, so "-$10" is -16.
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches text without digits: empty, blanks only, a lone sign or a bare "0x".
    if (i >= n) throw fail();
    // One past INT32_MAX is allowed so that the smallest int32 can be written.
    const std::int64_t limit = std::int64_t(INT32_MAX) + (negative ? 1 : 0);
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else throw fail();
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // Hexadecimal has the same limit: "$FFFFFFFF" fails instead of giving -1.
        if (value > limit) throw fail();
    }
    return std::int32_t(negative ? -value : value);
}

// With the table's t = 0, o = 1, b = 2 and r = 3, "bro" fills the first three cells with 2, 3, 1
// and gives 231. The cells past the line's length are neither changed nor read.
void decodeScore(const std::string& line, std::int32_t (&digitCells)[5], std::int32_t& bestScore) {
    const std::size_t length = line.size();
    for (std::size_t p = 0; p < length && p < 5; ++p) {
        const std::size_t digit = DigitTable.find(line[p]);
        // A foreign character keeps what an earlier decode left in the cell.
        if (digit != std::string_view::npos) digitCells[p] = std::int32_t(digit);
    }
    // An empty line or one over five characters keeps the old score, though a long one has already
    // set all the cells its first five letters name.
    if (length >= 1 && length <= 5) {
        std::int32_t value = 0;
        for (std::size_t p = 0; p < length; ++p) value = value * 10 + digitCells[p];
        bestScore = value;
    }
}

void encodeScore(std::int32_t bestScore, std::string& line) {
    if (bestScore < 0) return;   // never happens; there is no letter for a sign
    const std::string digits = std::to_string(bestScore);
    // line is assigned only on success, and sbuttonClick compares it with its earlier value to see
    // whether anything was encoded.
    if (digits.size() > 5) return;
    std::string letters;
    for (char d : digits) letters += DigitTable[std::size_t(d - '0')];
    line = letters;
}

}  // namespace records
