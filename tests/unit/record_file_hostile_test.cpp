// The record file where it is no plain file of the player's own: links,
// FIFOs and devices, files of other owners and groups, read-only files and
// folders, and temporaries that other saves hold.
//
// CI runs as root, who may write anything, so the player's side runs in a
// forked child that drops to ids no account has. Every load and save that
// could hang runs in a child with an alarm, so that a hang fails the test.
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "records/record_file.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

constexpr uid_t Player = 54321;        // ids that no account here has
constexpr gid_t PlayerGroup = 54321;
constexpr gid_t OtherGroup = 54322;

const std::string OldText = "oit\r\nOld\r\n12\r\nkept\r\n";
const Lines NewLines = {"tt", "New", "40", "kept"};
const std::string NewText = "tt\r\nNew\r\n40\r\nkept\r\n";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void spit(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

struct stat statOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A reading gone wild must end in the child, not take the machine's memory.
void capMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit cap{rlim_t(1) << 30, rlim_t(1) << 30};
    setrlimit(RLIMIT_AS, &cap);
#endif
}

// `f` running in a forked child, as the player when `groups` is given (with
// those further groups).
struct Child {
    pid_t pid;
    int result;   // the read end of the pipe that carries the result
};

Child start(const std::function<std::string()>& f, const std::optional<std::vector<gid_t>>& groups = {}) {
    int out[2];
    if (::pipe(out) != 0) return {-1, -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(10);
        capMemory();
        std::string result;
        if (groups && (::setgroups(groups->size(), groups->data()) != 0 || ::setgid(PlayerGroup) != 0 ||
                       ::setuid(Player) != 0 || ::setuid(0) == 0)) {
            result = "<could not drop to the player's ids>";
        } else {
            try {
                result = f();
            } catch (const std::exception& e) {
                result = e.what();
            }
        }
        if (::write(out[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(out[1]);
    return {pid, out[0]};
}

// What the child gave: "saved", "N lines", an error's text, or how it ended.
std::string finish(const Child& c) {
    if (c.pid < 0) return "<no child>";
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(c.result, buffer, sizeof buffer)) > 0) result.append(buffer, std::size_t(n));
    ::close(c.result);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "<hung>" : "<killed by signal " + std::to_string(WTERMSIG(status)) + ">";
    return result;
}

std::string inChild(const std::function<std::string()>& f, const std::optional<std::vector<gid_t>>& groups = {}) {
    return finish(start(f, groups));
}

std::function<std::string()> save(const fs::path& p) {
    return [p] {
        records::saveLines(p.string(), NewLines);
        return std::string("saved");
    };
}

std::function<std::string()> load(const fs::path& p) {
    return [p] { return std::to_string(records::loadLines(p.string()).size()) + " lines"; };
}

class HostileRecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/record_hostile.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        // The player must reach the fixture folders.
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

#define REQUIRE_ROOT() \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to be the player and other owners"

struct OwnerCase {
    const char* name;
    bool asPlayer;                 // else as root
    std::vector<gid_t> groups;     // the player's further groups
    uid_t folderOwner;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool secondLink;
    bool saves;
    bool inPlace;                  // the same file rewritten, not a new one renamed over it
};

}  // namespace

TEST_F(HostileRecordFile, SaveKeepsOwnerGroupLinksAndRefusesWhatThePlayerMayNotWrite) {
    REQUIRE_ROOT();
    const std::vector<OwnerCase> cases = {
        {"read-only file of the player's own", true, {}, Player, Player, PlayerGroup, 0444, false, false, false},
        {"player's file in a folder the player cannot write", true, {}, 0, Player, PlayerGroup, 0644, false, true, true},
        {"file of another owner that all may write", true, {}, Player, 0, 0, 0666, false, true, true},
        {"player's file of a group the player is not in", true, {}, Player, Player, OtherGroup, 0664, false, true, true},
        {"player's file of one of the player's groups", true, {OtherGroup}, Player, Player, OtherGroup, 0640, false, true, false},
        {"player's file with a second link", true, {}, Player, Player, PlayerGroup, 0644, true, true, true},
        {"root saving a file of another owner", false, {}, 0, Player, OtherGroup, 0640, false, true, false},
        {"root saving a read-only file", false, {}, 0, Player, PlayerGroup, 0444, false, true, false},
        {"root saving a file with a second link", false, {}, 0, Player, OtherGroup, 0644, true, true, true},
    };
    int n = 0;
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("case" + std::to_string(n++));
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : PlayerGroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        const fs::path file = folder / "sound.oga";
        spit(file, OldText);
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        const fs::path link = dir / ("link" + std::to_string(n));
        if (c.secondLink) fs::create_hard_link(file, link);
        const struct stat before = statOf(file);

        const std::string result = c.asPlayer ? inChild(save(file), c.groups) : inChild(save(file));

        EXPECT_EQ(result, c.saves ? "saved" : "Cannot create file " + file.string());
        EXPECT_EQ(slurp(file), c.saves ? NewText : OldText);
        if (c.secondLink) {
            EXPECT_EQ(slurp(link), NewText) << "the second link kept the old record";
        }
        const struct stat after = statOf(file);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (c.saves) {
            EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "rewritten in place or renamed";
        }
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"sound.oga"});
    }
}

TEST_F(HostileRecordFile, SaveFollowsLinksToTheFileTheyName) {
    const fs::path data = dir / "data";
    const fs::path store = dir / "store";
    fs::create_directory(data);
    fs::create_directory(store);
    const fs::path p = data / "sound.oga";

    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path target;          // where the record must land
    };
    const std::vector<Case> cases = {
        {"relative link into another folder",
         [&] {
             spit(store / "rec", OldText);
             fs::create_symlink("../store/rec", p);
         },
         store / "rec"},
        {"chain of links, one of them absolute",
         [&] {
             spit(store / "rec", OldText);
             fs::create_symlink(store / "rec", store / "middle");
             fs::create_symlink("../store/middle", p);
         },
         store / "rec"},
        {"dangling link: its file is created",
         [&] { fs::create_symlink("../store/new.oga", p); },
         store / "new.oga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& f : {data, store}) {
            fs::remove_all(f);
            fs::create_directory(f);
        }
        c.make();
        const std::string linkText = fs::read_symlink(p).string();
        ASSERT_EQ(inChild(save(p)), "saved");
        EXPECT_TRUE(fs::is_symlink(p)) << "the link was replaced by a plain file";
        EXPECT_EQ(fs::read_symlink(p).string(), linkText);
        EXPECT_EQ(slurp(c.target), NewText);
        EXPECT_EQ(records::loadLines(p.string()), NewLines);
        EXPECT_EQ(namesIn(data), std::vector<std::string>{"sound.oga"});
        for (const std::string& name : namesIn(store)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

    // Links in a ring name no file at all.
    for (const fs::path& f : {data, store}) {
        fs::remove_all(f);
        fs::create_directory(f);
    }
    fs::create_symlink("../store/ring", p);
    fs::create_symlink("../data/sound.oga", store / "ring");
    EXPECT_EQ(inChild(save(p)), "Cannot create file " + p.string());
    EXPECT_TRUE(fs::is_symlink(p));
    EXPECT_EQ(namesIn(data), std::vector<std::string>{"sound.oga"});
    EXPECT_EQ(namesIn(store), std::vector<std::string>{"ring"});
}

TEST_F(HostileRecordFile, WhatIsNoRegularFileIsRefusedAtOnceByLoadAndSave) {
    const fs::path data = dir / "data";
    fs::create_directory(data);
    const fs::path p = data / "sound.oga";
    struct Case {
        const char* name;
        std::function<bool()> make;   // false: cannot be made here
        mode_t type;                  // what must still stand on the path
        bool save;                    // never a save through a link to the system's devices
    };
    const std::vector<Case> cases = {
        {"FIFO", [&] { return ::mkfifo(p.c_str(), 0666) == 0; }, S_IFIFO, true},
        {"link to a FIFO",
         [&] {
             fs::create_symlink("fifo", p);
             return ::mkfifo((data / "fifo").c_str(), 0666) == 0;
         },
         S_IFLNK, true},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", p); return true; }, S_IFLNK, false},
        {"link to /dev/urandom", [&] { fs::create_symlink("/dev/urandom", p); return true; }, S_IFLNK, false},
        // A node of our own, so that a save gone wrong replaces nothing of the system's.
        {"character device", [&] { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; }, S_IFCHR, true},
        {"folder", [&] { return fs::create_directory(p); }, S_IFDIR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directory(data);
        if (!c.make()) {
            std::cout << "skipped here: " << c.name << "\n";
            continue;
        }
        EXPECT_EQ(inChild(load(p)), "Cannot open file " + p.string());
        if (c.save) {
            EXPECT_EQ(inChild(save(p)), "Cannot create file " + p.string());
        }
        EXPECT_EQ(statOf(p).st_mode & S_IFMT, c.type);
        for (const std::string& name : namesIn(data)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// Regular files that are only big: a record followed by a hole of many
// gigabytes (a sparse file reads as NULs, and the first NUL ends the text)
// reads as the record at once; a huge text with no NUL is refused rather
// than read into memory.
TEST_F(HostileRecordFile, AHugeRegularFileCostsNoMemory) {
    const fs::path p = dir / "sound.oga";
    spit(p, OldText);
    fs::resize_file(p, std::uintmax_t(64) << 30);
    EXPECT_EQ(inChild(load(p)), "4 lines");
    spit(p, std::string(std::size_t(32) << 20, 'a'));
    EXPECT_EQ(inChild(load(p)), "Cannot open file " + p.string());
}

TEST_F(HostileRecordFile, ASaveWaitsForTheTemporaryThatAnotherSaveHolds) {
    const fs::path p = dir / "sound.oga";
    const fs::path tmp = dir / "sound.oga.tmp";
    spit(p, OldText);
    spit(tmp, "half a record");
    // Another game, in the middle of its save: it holds the temporary's lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::alarm(30);
        const int fd = ::open(tmp.c_str(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    // Held all along: the save gives up, and the other save's file is untouched.
    EXPECT_EQ(inChild(save(p)), "Cannot create file " + p.string());
    EXPECT_EQ(slurp(p), OldText);
    EXPECT_EQ(slurp(tmp), "half a record");

    // The other game is killed while the save waits: the save goes on, takes
    // the leftover away and leaves no temporary.
    const Child saver = start(save(p));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(slurp(tmp), "half a record") << "the save did not wait for the lock";
    EXPECT_EQ(slurp(p), OldText);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    EXPECT_EQ(finish(saver), "saved");
    EXPECT_EQ(slurp(p), NewText);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sound.oga"});
}
