// A save killed at any moment leaves the old record file or the new one,
// never a mix, and never anything that a later load or save trips over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Two lists whose lines differ in every line and in length, so that any
// mix of the two, or a cut-off write, reads as neither.
Lines bigList(const std::string& tag, int count) {
    Lines l = {"okt", "Holder " + tag, "12"};
    for (int i = 0; i < count; ++i) l.push_back(tag + std::to_string(i) + std::string(std::size_t(i % 17), '.'));
    return l;
}

class RecordSaveKill : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/record_save_kill.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        path = (dir / "sound.oga").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(RecordSaveKill, KilledSavesLeaveOldOrNewContent) {

    const Lines oldList = bigList("old-", 12000);
    const Lines newList = bigList("new--", 12000);
    records::saveLines(path, oldList);

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int sawOld = 0, sawNew = 0;
    int mostTemporaries = 0, killsLeavingOne = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Nothing but saves until the kill comes.
            for (int i = 0;; ++i) {
                try {
                    records::saveLines(path, i % 2 == 0 ? newList : oldList);
                } catch (...) {
                    _exit(3);
                }
            }
        }
        usleep(useconds_t(delayUs(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        Lines got;
        ASSERT_NO_THROW(got = records::loadLines(path)) << "after kill " << round;
        const bool isOld = got == oldList, isNew = got == newList;
        ASSERT_TRUE(isOld || isNew) << "after kill " << round << " the file holds " << got.size()
                                    << " lines that are neither the old list nor the new one";
        sawOld += isOld;
        sawNew += isNew;

        // Killed saves leave at most their one temporary beside the file,
        // whatever number of them came before.
        int temporaries = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name == "sound.oga") continue;
            ASSERT_EQ(name.rfind("sound.oga.tmp", 0), 0u) << "unexpected file " << name;
            ++temporaries;
        }
        ASSERT_LE(temporaries, 1) << "after kill " << round;
        mostTemporaries = std::max(mostTemporaries, temporaries);
        killsLeavingOne += temporaries;
    }
    // A save after all the kills still works, is read back whole and takes
    // the leftover away.
    const Lines last = bigList("last-", 100);
    ASSERT_NO_THROW(records::saveLines(path, last));
    EXPECT_EQ(records::loadLines(path), last);
    EXPECT_EQ(names(), std::vector<std::string>{"sound.oga"});

    // Both contents turned up, so kills landed before and after renames.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::cout << "kills: " << sawOld << " left the old list, " << sawNew << " the new one; " << killsLeavingOne
              << " left a temporary; most temporaries at once: " << mostTemporaries << "\n";
}

TEST_F(RecordSaveKill, LeftoverTemporariesGoOnceTheirSavesAreGone) {
    records::saveLines(path, {"okt", "A", "1"});

    // A process that has certainly ended.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const auto oldName = [&](pid_t pid) { return "sound.oga.tmp" + std::to_string(pid) + "-0"; };
    // Earlier versions named a temporary after its process; one of our own id
    // is a dead process's too, as we make no such names.
    const std::vector<std::string> leftovers = {"sound.oga.tmp", oldName(getpid()), oldName(gone)};
    const std::string alive = oldName(getppid());
    for (const std::string& name : leftovers) {
        std::ofstream(dir / name) << "half a file";
    }
    std::ofstream(dir / alive) << "another game's save";
    ASSERT_NO_THROW(records::saveLines(path, {"tt", "B", "2"}));
    EXPECT_EQ(records::loadLines(path), (Lines{"tt", "B", "2"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"sound.oga", alive}));
}

TEST_F(RecordSaveKill, GamesSavingAtOnceLeaveOneWholeListAndNoTemporary) {
    const std::vector<Lines> lists = {bigList("first-", 3000), bigList("second--", 3000), bigList("third---", 3000)};
    records::saveLines(path, lists[0]);

    std::vector<pid_t> games;
    for (std::size_t g = 0; g < lists.size(); ++g) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 60; ++i) {
                try {
                    records::saveLines(path, lists[g]);
                } catch (...) {
                    _exit(3);
                }
            }
            _exit(0);
        }
        games.push_back(child);
    }
    // Read along while they save: every load is one whole list.
    std::vector<int> statuses(games.size(), -1);
    while (std::find(statuses.begin(), statuses.end(), -1) != statuses.end()) {
        Lines got;
        ASSERT_NO_THROW(got = records::loadLines(path));
        ASSERT_TRUE(std::find(lists.begin(), lists.end(), got) != lists.end())
            << "a load found " << got.size() << " lines that are none of the lists";
        for (std::size_t g = 0; g < games.size(); ++g) {
            int status = 0;
            if (statuses[g] == -1 && waitpid(games[g], &status, WNOHANG) == games[g]) statuses[g] = status;
        }
    }
    for (int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game's save failed, status " << status;
    EXPECT_EQ(names(), std::vector<std::string>{"sound.oga"});
}
