#include "records/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "platform/error.h"
#include "platform/regular_file.h"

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

namespace {

// Far beyond any record file the game writes: larger text is no record file
// and would only take the game's memory.
constexpr std::size_t MaxRecordFileBytes = 16u << 20;
// How long a save waits for another game's save of the same file.
constexpr auto LockWait = std::chrono::seconds(5);
// As many links as the kernel itself follows in one path.
constexpr int MaxLinkHops = 40;

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { ::close(fd_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
private:
    int fd_;
};

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, std::size_t(n));
    }
}

bool writeAllAt(int fd, const std::string& data, off_t at) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, at + off_t(done));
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A file system without these locks gets no guard, as before there was one.
bool lockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Where the save lands: a link is followed, chains too, so that the link
// stays and the file it names gets the record. A dangling link names the
// file to create. Empty on a loop.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0 || std::size_t(n) >= to.size()) return {};
        to.resize(std::size_t(n));
        path = to[0] == '/' ? to : folderOf(path) + "/" + to;
    }
    return {};
}

// The one temporary of a file, locked. A single fixed name means killed saves
// leave at most one; whoever holds its lock is writing it, and one that nobody
// holds is a killed save's leftover and goes, so that a new one gets our own
// mode and owner. -1 when another save keeps it too long or something that
// is no temporary of ours stands on the name.
int lockedTemporary(const std::string& tmp) {
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    while (std::chrono::steady_clock::now() < deadline) {
        bool fresh = true;
        int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            fresh = false;
            fd = ::open(tmp.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;   // its save has just renamed it
        }
        if (fd < 0) return -1;
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !lockBefore(fd, deadline)) {
            ::close(fd);
            return -1;
        }
        // While we waited, its save may have renamed it over the file.
        if (::lstat(tmp.c_str(), &named) == 0 && sameFile(named, opened)) {
            if (fresh) return fd;
            ::unlink(tmp.c_str());
        }
        ::close(fd);
    }
    return -1;
}

enum class Renamed { Saved, Failed, WouldChangeOwner };

Renamed replaceByRename(const std::string& target, const std::string& data, const struct stat* old) {
    const std::string tmp = target + ".tmp";
    const int fd = lockedTemporary(tmp);
    if (fd < 0) return Renamed::Failed;
    FileCloser closer(fd);
    // Owner before mode: a change of owner clears the set-id bits.
    if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        ::unlink(tmp.c_str());
        return Renamed::WouldChangeOwner;
    }
    bool ok = writeAllAt(fd, data, 0);
    if (ok && old) ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    // Renamed while still locked, so that no other save takes it for a leftover.
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return Renamed::Failed;
    }
    // Make the rename itself durable; the new content is in place either way.
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Renamed::Saved;
}

// Where a rename would lose the file's folder, links, owner or group, the
// file is rewritten as it stands. A crash in between can leave a mix, so the
// rename is taken wherever it keeps all of them; a failed write puts the old
// bytes back where they could be read.
bool rewriteInPlace(const std::string& target, const struct stat& old, const std::string& data) {
    // Read too, so that a failed write can put the old bytes back; a file
    // we may write but not read (which no load could have read either)
    // stays as it is.
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    FileCloser closer(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, old) ||
        !lockBefore(fd, std::chrono::steady_clock::now() + LockWait))
        return false;
    std::string before;
    if (!readAll(fd, before)) return false;
    // Room first, so that a full disk fails before a byte has changed.
    if (data.size() > before.size() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(data.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (writeAllAt(fd, data, 0) && ::ftruncate(fd, off_t(data.size())) == 0 && ::fsync(fd) == 0) return true;
    if (writeAllAt(fd, before, 0)) {
        (void)!::ftruncate(fd, off_t(before.size()));
        ::fsync(fd);
    }
    return false;
}

// Earlier versions named their temporaries <file>.tmp<pid>-<n>, and every
// killed save left one for good. Those whose process is gone are removed.
void removeOldTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size()) continue;
        const std::string pidText = name.substr(prefix.size(), dash - prefix.size());
        if (pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos ||
            name.find_first_not_of("0123456789", dash + 1) != std::string::npos)
            continue;
        const pid_t pid = pid_t(std::stol(pidText));
        // This process makes no such names, so one with its id is a dead one's.
        const bool gone = pid > 0 && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH));
        struct stat st {};
        const std::string file = folder + "/" + name;
        if (gone && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
    }
    ::closedir(d);
}

}  // namespace

std::vector<std::string> loadLines(const std::string& path) {
    const std::string failure = "Cannot open file " + path;
    // Only a regular file is a record file: a FIFO, a device or a folder
    // fails at once, without blocking.
    const int fd = platform::openRegularFile(path);
    if (fd < 0) throw platform::Error(failure);
    FileCloser closer(fd);
    // The first NUL ends the text, so reading stops there: a file that is all
    // hole after its lines (a sparse file reads as NULs) costs no memory.
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw platform::Error(failure);
        if (n == 0) break;
        const char* nul = static_cast<const char*>(std::memchr(chunk, '\0', std::size_t(n)));
        text.append(chunk, nul ? std::size_t(nul - chunk) : std::size_t(n));
        if (nul) break;
        if (text.size() > MaxRecordFileBytes) throw platform::Error(failure);
    }
    return splitLines(text);
}

void saveLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string failure = "Cannot create file " + path;
    const std::string data = joinLines(lines);

    const std::string target = followLinks(path);
    if (target.empty()) throw platform::Error(failure);
    struct stat old {};
    const bool hadOld = ::lstat(target.c_str(), &old) == 0;
    if (!hadOld && errno != ENOENT) throw platform::Error(failure);
    // Not ours to write, or no file at all (a FIFO, a device, a folder): it
    // stays as it is.
    if (hadOld && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) throw platform::Error(failure);

    const bool folderWritable = ::access(folderOf(target).c_str(), W_OK | X_OK) == 0;
    // A count of no links: another game's save has just renamed its file over
    // the one we looked at.
    const bool renameKeepsIt =
        folderWritable && (!hadOld || (old.st_nlink <= 1 && (::geteuid() == 0 || old.st_uid == ::geteuid())));
    if (renameKeepsIt) {
        switch (replaceByRename(target, data, hadOld ? &old : nullptr)) {
        case Renamed::Saved:
            removeOldTemporaries(target);
            return;
        case Renamed::Failed:
            throw platform::Error(failure);
        case Renamed::WouldChangeOwner:
            break;
        }
    }
    if (!hadOld || !rewriteInPlace(target, old, data)) throw platform::Error(failure);
    if (folderWritable) {
        // A killed save's temporary goes here too, once nobody holds it.
        const int fd = lockedTemporary(target + ".tmp");
        if (fd >= 0) {
            ::unlink((target + ".tmp").c_str());
            ::close(fd);
        }
        removeOldTemporaries(target);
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
