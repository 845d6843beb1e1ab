// A save killed at any moment leaves the old record file or the new one,
// never a mix, and never anything that a later load or save trips over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace

TEST(RecordSaveKill, KilledSavesLeaveOldOrNewContent) {
    char templ[] = "/tmp/record_save_kill.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const fs::path dir = templ;
    const std::string path = (dir / "sound.oga").string();

    const Lines oldList = bigList("old-", 12000);
    const Lines newList = bigList("new--", 12000);
    records::saveLines(path, oldList);

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int sawOld = 0, sawNew = 0;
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

        // Whatever a killed save left beside the file must be its own
        // temporary, never the record file's name or a name a load would take.
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name == "sound.oga") continue;
            ASSERT_EQ(name.rfind("sound.oga.tmp", 0), 0u) << "unexpected file " << name;
        }
    }
    int strayTemps = 0;
    for (const auto& e : fs::directory_iterator(dir)) strayTemps += e.path().filename() != "sound.oga";
    // A save after all the kills still works and is read back whole.
    const Lines last = bigList("last-", 100);
    ASSERT_NO_THROW(records::saveLines(path, last));
    EXPECT_EQ(records::loadLines(path), last);

    // Both contents turned up, so kills landed before and after renames.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::cout << "kills: " << sawOld << " left the old list, " << sawNew << " the new one; "
              << "temporaries left beside the file: " << strayTemps << "\n";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(RecordSaveKill, LeftoverTemporaryOfOurOwnIdDoesNotBlockASave) {
    // A killed game leaves its temporary; a later game may get the same id.
    char templ[] = "/tmp/record_save_kill.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const fs::path dir = templ;
    const std::string path = (dir / "sound.oga").string();
    records::saveLines(path, {"okt", "A", "1"});
    const std::string stale = path + ".tmp" + std::to_string(getpid()) + "-0";
    {
        FILE* f = fopen(stale.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("half a file", f);
        fclose(f);
    }
    ASSERT_NO_THROW(records::saveLines(path, {"tt", "B", "2"}));
    EXPECT_EQ(records::loadLines(path), (Lines{"tt", "B", "2"}));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
