// The game under faults it must survive: a record file that cannot be
// written (also for root, who writes through any permission) or that is a
// FIFO, music that is missing or broken, and an e-mail text full of shell
// syntax.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "records/submission.h"
#include "tests/harness/records_fixture.h"

namespace fs = std::filesystem;
using recordstest::encoded;
using recordstest::endRound;

namespace {

const std::string RecordFile = "ob\r\nOld\r\n12\r\nkept\r\n";

HarnessOptions withRecordFile() {
    HarnessOptions o;
    o.recordFile = RecordFile;
    return o;
}

// A way to make the next save fail, and the undoing of it.
struct SaveBlock {
    const char* name;
    std::function<void(Harness&)> apply;
    std::function<void(Harness&)> undo;
};

// The save writes its one temporary beside the file and renames it over the
// file. A folder standing on that name is no temporary of any save, and
// stops it, root or not.
void occupyTemporaryName(Harness& h) { fs::create_directory(fs::path(h.dir()) / "data/sound.oga.tmp"); }
void freeTemporaryName(Harness& h) { fs::remove(fs::path(h.dir()) / "data/sound.oga.tmp"); }

// A file size limit of 0 makes every write of data fail with EFBIG, whatever
// the name and whoever the user.
rlimit savedLimit{};
void (*savedHandler)(int) = SIG_DFL;
void limitFileSize(Harness&) {
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit zero = savedLimit;
    zero.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &zero);
}
void unlimitFileSize(Harness&) {
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    signal(SIGXFSZ, savedHandler);
}

const std::vector<SaveBlock>& saveBlocks() {
    static const std::vector<SaveBlock> blocks = {
        {"temporary name taken", occupyTemporaryName, freeTemporaryName},
        {"file size limit 0", limitFileSize, unlimitFileSize},
    };
    return blocks;
}

std::vector<std::string> dataFolder(const Harness& h) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(h.dir()) / "data")) {
        const std::string n = e.path().filename().string();
        if (n.rfind("sound.oga.tmp", 0) == 0 && e.is_directory()) continue;   // the blocking folder
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// After the fault: a new round of the mode starts and its frames run.
void expectANewRoundRuns(Harness& h, int mode) {
    roundtest::startRound(h, mode);
    EXPECT_TRUE(h->DXTimer1->enabled());
    EXPECT_TRUE(h->Timer1->enabled());
    const long long presents = h->DXDraw1->presentCount();
    h.advance(500);
    EXPECT_GT(h->DXDraw1->presentCount(), presents + 10);
}

}  // namespace

TEST(SaveFaults, Mode1RecordThatCannotBeSavedKeepsTheOldFileAndTheGameRunsOn) {
    for (const SaveBlock& block : saveBlocks()) {
        SCOPED_TRACE(block.name);
        Harness h{withRecordFile()};
        const auto before = dataFolder(h);
        endRound(h, 1, 4321);
        ASSERT_TRUE(h.shown("Edit1"));
        block.apply(h);
        h.type("Ann");
        h.tap(recordstest::Enter);
        block.undo(h);
        EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot create file data/sound.oga."});
        EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
        EXPECT_EQ(dataFolder(h), before) << "a failed save left something in data/";
        // The new lines live on in memory; the menu is back.
        EXPECT_EQ(h->scorebox->items, (std::vector<std::string>{encoded(4321), "Ann", "12", "kept"}));
        EXPECT_TRUE(h.shown("main"));
        EXPECT_EQ(h->shellState.inGame, 0);
        expectANewRoundRuns(h, 1);
        // Once the fault is gone, the next confirmation saves normally.
        h.tap(platform::vk::Escape);
        endRound(h, 1, 5000);
        h.type("Bo");
        h.tap(recordstest::Enter);
        EXPECT_EQ(h.errorTexts().size(), 1u);
        EXPECT_EQ(h.readFile("data/sound.oga"), encoded(5000) + "\r\nBo\r\n12\r\nkept\r\n");
    }
}

TEST(SaveFaults, Mode2RecordThatCannotBeSavedKeepsTheOldFileAndTheGameRunsOn) {
    for (const SaveBlock& block : saveBlocks()) {
        SCOPED_TRACE(block.name);
        Harness h{withRecordFile()};
        const auto before = dataFolder(h);
        endRound(h, 2, 40);
        block.apply(h);
        h.clickOn("Image37");
        block.undo(h);
        EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot create file data/sound.oga."});
        EXPECT_EQ(h.readFile("data/sound.oga"), RecordFile);
        EXPECT_EQ(dataFolder(h), before) << "a failed save left something in data/";
        EXPECT_EQ(h->scorebox->items[2], "40");
        // The panel stays; the player leaves it with Esc and plays on.
        ASSERT_TRUE(h.shown("gameover2"));
        h.tap(platform::vk::Escape);
        EXPECT_TRUE(h.shown("main"));
        expectANewRoundRuns(h, 2);
    }
}

namespace {

// Opens the FIFO for writing if the game is still stuck on it after a few
// seconds, so that a game that blocks fails the test rather than hanging it.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo)
        : thread_([this, fifo = std::move(fifo)] {
              const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!done_ && std::chrono::steady_clock::now() < giveUp)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              while (!done_) {
                  // Succeeds only while a reader is waiting on it.
                  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      unblocked_ = true;
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoWatchdog() { stop(); }
    // True when the game had to be set free.
    bool stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return unblocked_;
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> unblocked_{false};
    std::thread thread_;
};

}  // namespace

TEST(RecordFileFaults, AFifoAsTheRecordFileIsRefusedAndTheGameRunsOn) {
    std::unique_ptr<FifoWatchdog> watchdog;
    HarnessOptions o;
    o.recordFile.reset();
    o.prepare = [&](const std::string& dir) {
        const std::string fifo = dir + "/data/sound.oga";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
        watchdog = std::make_unique<FifoWatchdog>(fifo);
    };
    Harness h{o};
    ASSERT_FALSE(watchdog->stop()) << "start-up waited on the FIFO for a writer";
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Cannot open file data/sound.oga."});
    EXPECT_EQ(h->mode1Record.bestScore, 0);
    EXPECT_EQ(h->mode1Record.bestName, "");
    EXPECT_TRUE(h->scorebox->items.empty());

    // The intro runs to the menu, and the score item refuses the FIFO too.
    h.skipIntro();
    ASSERT_TRUE(h.shown("main"));
    watchdog = std::make_unique<FifoWatchdog>(h.dir() + "/data/sound.oga");
    h.moveOnto("score1");
    h.clickOn("score2");
    ASSERT_FALSE(watchdog->stop()) << "the score item waited on the FIFO for a writer";
    EXPECT_EQ(h.errorTexts(), (std::vector<std::string>{"Cannot open file data/sound.oga.", "Cannot open file data/sound.oga."}));
    EXPECT_FALSE(h.visible("hiskore"));

    // With a real file in its place the panel opens.
    fs::remove(fs::path(h.dir()) / "data/sound.oga");
    h.writeFile("data/sound.oga", RecordFile);
    h.moveOnto("score1");
    h.clickOn("score2");
    EXPECT_EQ(h.errorTexts().size(), 2u);
    EXPECT_TRUE(h.shown("hiskore"));
    EXPECT_EQ(h.caption("hina"), "Old");
}

namespace {

struct MusicFault {
    const char* name;
    std::function<std::string()> bytes;
    bool present;   // false: no file at all
};

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

std::string shippedMusicHeadThenNoise() {
    std::ifstream in(sourceDir() + "/data/music.ogg", std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    return head + randomBytes(200000, 7);
}

bool settled(Harness& h) { return h->AudioOut1->waitUntilSettled(3000); }

}  // namespace

TEST(MusicFaults, MissingOrDamagedMusicIsSilentWithoutAMessage) {
    const std::vector<MusicFault> faults = {
        {"missing", [] { return std::string(); }, false},
        {"random bytes", [] { return randomBytes(100000, 42); }, true},
        {"ogg magic then random bytes", [] { return "OggS" + randomBytes(100000, 43); }, true},
        {"empty file", [] { return std::string(); }, true},
    };
    for (const MusicFault& f : faults) {
        SCOPED_TRACE(f.name);
        HarnessOptions o;
        o.music = false;
        Harness h{o};
        // The music is opened each time it is switched on, so bytes put in
        // place after start-up are what the return to the menu opens.
        if (f.present) h.writeFile("data/music.ogg", f.bytes());
        // Start-up switched the music on with no file there.
        EXPECT_FALSE(settled(h));
        roundtest::startRound(h, 1);
        h.advance(300);
        h.tap(platform::vk::Escape);   // the return to the menu switches the music on again
        EXPECT_EQ(h->shellState.musicOn, 1);
        EXPECT_FALSE(settled(h)) << "the music output claims to play";
        EXPECT_EQ(h->AudioOut1->framesProduced(), 0);
        EXPECT_TRUE(h.errorTexts().empty());
        expectANewRoundRuns(h, 2);
        h.tap(platform::vk::Escape);
        EXPECT_TRUE(h.errorTexts().empty());
    }
}

TEST(MusicFaults, ARealHeaderFollowedByNoiseNeitherHangsNorShowsAMessage) {
    HarnessOptions o;
    o.music = false;
    Harness h{o};
    h.writeFile("data/music.ogg", shippedMusicHeadThenNoise());
    roundtest::startRound(h, 1);
    h.tap(platform::vk::Escape);
    settled(h);   // it may open: the header is sound
    // Let the worker chew through the noise, then switch it off and on again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expectANewRoundRuns(h, 1);
    h.tap(platform::vk::Escape);
    settled(h);
    EXPECT_TRUE(h.errorTexts().empty());
    EXPECT_TRUE(h.shown("main"));
}

namespace {

std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

TEST(BrowserHandOff, ShellSyntaxInTheMailTextReachesTheHookAsOneEncodedArgument) {
    // No line break can be typed into the field, but the address must carry
    // whatever text the field holds, line breaks too.
    const std::string typed = "a+b&c d@x\"; $(touch /tmp/pwned) `id` 'q'|>";
    const std::string withBreaks = "x\r\ny\nz;$(reboot)";
    for (const std::string& text : {typed, withBreaks}) {
        SCOPED_TRACE(text);
        Harness h;
        h.skipIntro();
        h.moveOnto("score1");
        h.clickOn("score2");
        ASSERT_TRUE(h.shown("Image22"));
        h.clickOn("Image22");
        ASSERT_TRUE(h.shown("conf"));
        h.clickOn("mail");
        h.tap(recordstest::Home);
        h.tap(recordstest::End, true);
        if (text == typed) h.type(text);
        else h->mail->setText(text);
        ASSERT_EQ(h.caption("mail"), text);
        h.clickOn("Image21");
        ASSERT_EQ(h.browserCalls().size(), 1u);
        const std::string& address = h.browserCalls()[0].what;
        const std::size_t q = address.find('?');
        ASSERT_NE(q, std::string::npos);
        EXPECT_EQ(address.substr(0, q).rfind("http", 0), 0u) << address;
        EXPECT_EQ(address.substr(q), "?hash=" + h->scoreHash + "&email=" + records::percentEncode(text));
        const std::string query = address.substr(q + 1);
        // Nothing a shell or a URL parser would split on survives unencoded.
        for (char c : std::string(" \"'$()`;|<>\r\n\\"))
            EXPECT_EQ(query.find(c), std::string::npos) << "unencoded " << int(c);
        const std::string prefix = "hash=" + h->scoreHash + "&email=";
        ASSERT_EQ(query.rfind(prefix, 0), 0u) << query;
        const std::string email = query.substr(prefix.size());
        EXPECT_EQ(email.find('&'), std::string::npos);
        EXPECT_EQ(email.find('='), std::string::npos);
        EXPECT_EQ(percentDecode(email), text);
    }
}
