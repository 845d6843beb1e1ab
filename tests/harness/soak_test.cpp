// A long soak on the virtual clock: a seeded random player plays both modes
// through the screens, and the game's invariants are checked after every
// event. TOBRIK_SOAK_ROUNDS sets the number of rounds (default 10, about
// half a minute under AddressSanitizer); TOBRIK_SOAK_SEED the first
// session's seed (default 1). Every ten rounds a fresh game starts with the
// next seed, so a reported seed replays alone with TOBRIK_SOAK_ROUNDS=10.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "records/record_file.h"
#include "tests/harness/harness.h"

namespace {

// Runs whole games with a random player and turns broken rules into test failures that carry the
// seed and the last events. A session goes from menu to mode choice, round and game-over panel,
// with a look at the scores now and then. Events go through one wrapper that logs, performs and
// checks them, and waits are cut into short stretches with checks between. When the flow cannot go
// on, a flag ends that session. One seeded generator makes the player's choices, so adding or
// reordering a draw changes what a seed replays.
constexpr int RoundsPerSession = 10;
// Longest stretch of virtual time between two checks of the play state; advance(50) runs 17, 17
// and 16.
constexpr int FrameMs = 17;

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Kept per session and again for the whole run, where the counts are added and the two bests take
// the maximum. bestScore belongs to mode 1, bestCount to the swats of mode 2.
struct SoakStats {
    long long events = 0, violations = 0;
    int endedByClock = 0, leftEarly = 0, fileChanges = 0, nameEntries = 0;
    std::int32_t bestScore = 0, bestCount = 0;
};

// The seed is what a replay needs. The round counts from 0 within its session and is also 0 for
// trouble during the intro.
struct Violation {
    std::uint32_t sessionSeed;
    int round;
    std::string what;
    std::string events;   // the events that led to it, oldest first
};

// Plays one session on its own Harness. It writes into the caller's list of violations, which has
// to outlive it.
class SoakPlayer {
public:
    SoakPlayer(std::uint32_t seed, std::vector<Violation>& out) : seed_(seed), rng_(seed), out_(out) {
        HarnessOptions o;
        o.seed = seed;
        h_ = std::make_unique<Harness>(o);
        // Takes the records as they stand before any play as the level that later saves must not
        // fall below.
        readRecords(best1_, best2_);
    }

    void playSession(int rounds) {
        step("intro", [&] { advance(6100); });
        for (round_ = 0; round_ < rounds && !stuck_; ++round_) {
            const int mode = pick(2) + 1;
            if (!toModeChoice() || !chooseMode(mode)) return;
            playRound(mode);
            if (h().shown("Edit1")) ++stats_.nameEntries;
            // inGame stays 1 while the game-over panel is up, and leaving a round early clears it
            // to 0, so it tells the two endings apart. Scores are read now, before the panel is
            // left.
            if (h()->shellState.inGame == 1) {
                ++stats_.endedByClock;
                if (mode == 1) stats_.bestScore = std::max(stats_.bestScore, h()->roundState.score);
                else stats_.bestCount = std::max(stats_.bestCount, h()->roundState.swatCount);
            } else {
                ++stats_.leftEarly;
            }
            if (!stuck_) leaveGameOver(mode);
            // Keys may still be down from the round; left held, they would leak into the menus and
            // the next round.
            releaseKeys();
            if (pick(8) == 0) visitScorePanel();
        }
    }

    const SoakStats& stats() const { return stats_; }

private:
    Harness& h() { return *h_; }
    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's algorithm
    // to the library, so a seed is sure to replay the same only with the same standard library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Runs one player event and checks the game after it.
    template <class F>
    void step(const std::string& what, F action) {
        // Logged before the action so that a violation raised during it lists the event that
        // caused it. now() is in microseconds.
        recent_.push_back(std::to_string(h().now() / 1000) + "ms " + what);
        if (recent_.size() > 40) recent_.pop_front();
        ++stats_.events;
        action();
        check();
    }

    // Time passes frame by frame so that the checks see every stretch.
    void advance(int ms) {
        for (int done = 0; done < ms; done += FrameMs) {
            h().advance(std::min(FrameMs, ms - done));
            checkPlay();
            // The file is read about once per virtual second, 60 stretches of 17 ms, rather than
            // after each one. An event's own check resets the count.
            if (++sinceFileCheck_ >= 60) checkFile();
        }
    }

    void violation(const std::string& what) {
        // Counted ahead of the cut-off, so the total includes violations whose text is dropped
        // after the fifth.
        ++stats_.violations;
        if (reported_ >= 5) return;   // one bad session should not flood the log
        ++reported_;
        std::string ev;
        for (const auto& e : recent_) ev += "    " + e + "\n";
        out_.push_back({seed_, round_, what, ev});
    }

    void check() {
        checkPlay();
        checkFile();
        const auto errors = h().errorTexts();
        // The list of error texts keeps growing; starting at errorsSeen_ reports each box once.
        for (std::size_t i = errorsSeen_; i < errors.size(); ++i) violation("error box: " + errors[i]);
        errorsSeen_ = errors.size();
    }

    // The state a frame draws from, whenever a frame can run.
    void checkPlay() {
        TForm1& f = h().form();
        if (!f.DXTimer1->enabled()) return;
        std::ostringstream bad;
        if (f.player.throwerFrame < 1 || f.player.throwerFrame > 2) bad << " throwerFrame=" << f.player.throwerFrame;
        if (f.roundState.clockKind < 0 || f.roundState.clockKind > 1) bad << " clockKind=" << f.roundState.clockKind;
        if (f.roundState.wingFrame < 1 || f.roundState.wingFrame > 10) bad << " wingFrame=" << f.roundState.wingFrame;
        // 0 is the swatter at rest, 1 to 8 a swing that misses, 9 to 12 the closing frames after a
        // swat.
        if (f.player.swatterFrame < 0 || f.player.swatterFrame > 12) bad << " swatterFrame=" << f.player.swatterFrame;
        if (f.player.x < 100 || f.player.x > 424) bad << " player.x=" << f.player.x;
        // In mode 1 the big ball and the flies exclude each other: with the ball active, even one
        // active fly is a violation.
        if (f.roundState.gameMode == 1 && f.bigBall.active) {
            for (int k = 1; k <= 4; ++k)
                if (f.fly(k).active) bad << " bigBall active with fly" << k;
        }
        if (!bad.str().empty()) violation("state:" + bad.str());
    }

    // Reads both records from the file; false (and a violation) if it does not parse.
    bool readRecords(std::int32_t& best1, std::int32_t& best2) {
        std::vector<std::string> lines;
        try {
            lines = records::loadLines("data/sound.oga");
            const std::string& line0 = records::lineAt(lines, 0);
            records::lineAt(lines, 1);
            // One to five characters, each from the digit table. This runs before decodeScore,
            // which gets an array of just five cells.
            if (line0.empty() || line0.size() > 5 ||
                line0.find_first_not_of(records::DigitTable) != std::string::npos)
                throw platform::Error("line 0 '" + line0 + "' is no encoded score");
            std::int32_t cells[5] = {0, 0, 0, 0, 0};
            best1 = -1;
            records::decodeScore(line0, cells, best1);
            best2 = records::strToInt(records::lineAt(lines, 2));
            return true;
        } catch (const platform::Error& e) {
            violation(std::string("record file: ") + e.what());
            return false;
        }
    }

    void checkFile() {
        sinceFileCheck_ = 0;
        const std::string now = h().readFile("data/sound.oga");
        if (now == lastFile_) return;   // nothing saved since the last look
        if (!lastFile_.empty()) ++stats_.fileChanges;
        // Stored before parsing, so that a broken file is reported once and not again at each
        // look.
        lastFile_ = now;
        std::int32_t b1 = 0, b2 = 0;
        if (!readRecords(b1, b2)) return;
        if (b1 < best1_) violation("mode-1 record went down from " + std::to_string(best1_) + " to " + std::to_string(b1));
        if (b2 < best2_) violation("mode-2 record went down from " + std::to_string(best2_) + " to " + std::to_string(b2));
        // Keeps the highest value seen: after a drop from 140 to 90, a later 100 is still reported
        // as lower than 140.
        best1_ = std::max(best1_, b1);
        best2_ = std::max(best2_, b2);
    }

    // Goes straight to the harness instead of through step, so these releases are neither logged
    // nor checked. The loop runs over the three keys toggleKey is used with, not over held_, which
    // it changes.
    void releaseKeys() {
        for (int k : {platform::vk::Left, platform::vk::Right, platform::vk::Up})
            if (held_.count(k)) {
                h().keyUp(k);
                held_.erase(k);
            }
    }

    // Hover, then click: the menus light an item under the pointer first.
    bool hoverClick(const std::string& plain, const std::string& lit) {
        step("move onto " + plain, [&] { h().moveOnto(plain); });
        if (!h().shown(lit)) {
            violation(lit + " did not light up under the pointer");
            // Later steps depend on this click, so the session ends instead of reporting follow-on
            // failures.
            stuck_ = true;
            return false;
        }
        step("click " + lit, [&] { h().clickOn(lit); });
        return true;
    }

    bool toModeChoice() {
        if (!h().shown("main")) {
            violation("the main menu is not showing between rounds");
            stuck_ = true;
            return false;
        }
        if (!hoverClick("start1", "start2")) return false;
        if (!h().shown("vybersi")) {
            violation("the start item did not open the mode choice");
            stuck_ = true;
            return false;
        }
        return true;
    }

    bool chooseMode(int mode) {
        if (pick(3) == 0) step("wait on the mode choice", [&] { advance(50 + pick(500)); });
        const bool ok = mode == 1 ? hoverClick("mod1a", "mod1b") : hoverClick("mod2a", "mod2b");
        if (!ok) return false;
        // Both are tested because gameMode alone could be left from the round before.
        if (h()->roundState.gameMode != mode || h()->shellState.inGame != 1) {
            violation("mode " + std::to_string(mode) + " did not start a round");
            stuck_ = true;
            return false;
        }
        return true;
    }

    bool roundOver(int mode) const {
        return (mode == 1 && h_->shown("gameover")) || (mode == 2 && h_->shown("gameover2")) ||
               h_->form().shellState.inGame == 0;
    }

    // held_ mirrors the keys the game has been told are down. A key stays down over later events,
    // so holds overlap with waits, pauses and each other.
    void toggleKey(int vk, const char* name) {
        if (held_.count(vk)) {
            step(std::string("release ") + name, [&] { h().keyUp(vk); });
            held_.erase(vk);
        } else {
            step(std::string("hold ") + name, [&] { h().keyDown(vk); });
            held_.insert(vk);
        }
    }

    void playRound(int mode) {
        // Some rounds are left early; the rest run until the clock ends them.
        const int patienceMs = pick(3) == 0 ? 2000 + pick(40000) : 1 << 30;
        const platform::Micros start = h().now();
        int guard = 0;
        while (!roundOver(mode)) {
            // Stops a round whose clock never runs out, which would otherwise keep the loop going
            // for good.
            if (++guard > 20000) {
                violation("the round did not end within 20000 events");
                stuck_ = true;
                return;
            }
            const bool paused = h()->roundState.paused == 1;
            // Shares out of 100 while not paused: 30 toggle a direction, 20 toggle Up, 3 pause, 2
            // press a stray key and 45 let time pass.
            const int r = pick(100);
            // patienceMs is in milliseconds and now() in microseconds. The cast comes before the
            // multiplication because 1 << 30 times 1000 is beyond a 32-bit int; that value, about
            // 12 days, stands for a player who does not leave early.
            if (h().now() - start > platform::Micros(patienceMs) * 1000) {
                const int way = pick(3);
                if (way == 0) step("Esc", [&] { h().tap(platform::vk::Escape); });
                else step(mode == 1 ? "click Image9" : "click Image26",
                          [&] { h().clickOn(mode == 1 ? "Image9" : "Image26"); });
                if (h()->shellState.inGame != 0) violation("leaving the round did not clear inGame");
                return;
            }
            if (paused) {
                // A pause is short: resume after a while.
                step("wait paused", [&] { advance(50 + pick(600)); });
                const int key = pick(3);
                step("resume", [&] { h().tap(key == 0 ? int('P') : key == 1 ? platform::vk::F1 : platform::vk::Pause); });
            } else if (r < 30) {
                const bool left = pick(2) == 0;
                toggleKey(left ? platform::vk::Left : platform::vk::Right, left ? "Left" : "Right");
            } else if (r < 50) {
                toggleKey(platform::vk::Up, "Up");
            } else if (r < 53) {
                step("pause", [&] { h().tap(pick(2) ? int('P') : platform::vk::F1, pick(4) == 0); });
            } else if (r < 55) {
                step("stray key", [&] { h().tap(pick(2) ? platform::vk::Delete : platform::vk::Back); });
            } else {
                step("play", [&] { advance(20 + pick(400)); });
            }
        }
    }

    std::string randomName() {
        static const std::string good = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static const std::string bad = "0 9_-!";
        std::string s;
        const int n = 1 + pick(12);
        // Each place has a 1 in 15 chance of a character from bad. The 52 is the length of good
        // and has to change with it.
        for (int i = 0; i < n; ++i) s += pick(15) == 0 ? bad[std::size_t(pick(int(bad.size())))] : good[std::size_t(pick(52))];
        if (pick(10) == 0) s = "nick";
        return s;
    }

    void leaveGameOver(int mode) {
        // Up to twenty tries, because a refused name or a key without effect leaves the panel up.
        // After an early exit inGame is 0 already and nothing happens here.
        for (int tries = 0; tries < 20 && h()->shellState.inGame == 1; ++tries) {
            const int r = pick(10);
            if (mode == 1 && h().shown("Edit1")) {
                if (r == 0) {
                    step("click Image9 on the name entry", [&] { h().clickOn("Image9"); });
                } else {
                    const std::string name = randomName();
                    step("type " + name, [&] { h().type(name); });
                    step("wait", [&] { advance(pick(60)); });
                    if (r < 6) step("Enter", [&] { h().tap(platform::vk::Return); });
                    else step("click Image11", [&] { h().clickOn("Image11"); });
                    // A refused name empties the field; Backspace over it is harmless.
                    if (h().shown("Edit1") && pick(2)) step("Backspace", [&] { h().tap(platform::vk::Back); });
                }
            } else if (r == 0) {
                step("Esc on the game-over panel", [&] { h().tap(platform::vk::Escape); });
            } else if (r == 1) {
                step("pause on the game-over panel", [&] { h().tap('P'); });
            } else {
                const std::string ok = mode == 1 ? "Image11" : "Image37";
                step("click " + ok, [&] { h().clickOn(ok); });
            }
        }
        if (h()->shellState.inGame == 1) {
            violation("the game-over panel could not be left");
            stuck_ = true;
        }
    }

    void visitScorePanel() {
        if (!hoverClick("score1", "score2")) return;
        step("look at the scores", [&] { advance(100 + pick(400)); });
        if (h().shown("hiskore")) step("click Image14", [&] { h().clickOn("Image14"); });
    }

    std::uint32_t seed_;
    std::mt19937 rng_;
    std::vector<Violation>& out_;
    std::unique_ptr<Harness> h_;
    std::deque<std::string> recent_;
    std::set<int> held_;
    std::int32_t best1_ = 0, best2_ = 0;
    std::size_t errorsSeen_ = 0;
    int round_ = 0, reported_ = 0, sinceFileCheck_ = 0;
    SoakStats stats_;
    std::string lastFile_;
    bool stuck_ = false;
};

}  // namespace

TEST(Soak, RandomPlayerBreaksNoInvariant) {
    const int rounds = envInt("TOBRIK_SOAK_ROUNDS", 10);
    const auto firstSeed = std::uint32_t(envInt("TOBRIK_SOAK_SEED", 1));
    std::vector<Violation> violations;
    SoakStats total;
    // 25 rounds make sessions of 10, 10 and 5, on the first seed and the two after it.
    for (int done = 0, session = 0; done < rounds; done += RoundsPerSession, ++session) {
        SoakPlayer p(firstSeed + std::uint32_t(session), violations);
        p.playSession(std::min(RoundsPerSession, rounds - done));
        const SoakStats& s = p.stats();
        total.events += s.events;
        total.violations += s.violations;
        total.endedByClock += s.endedByClock;
        total.leftEarly += s.leftEarly;
        total.fileChanges += s.fileChanges;
        total.nameEntries += s.nameEntries;
        total.bestScore = std::max(total.bestScore, s.bestScore);
        total.bestCount = std::max(total.bestCount, s.bestCount);
    }
    std::cout << "soak: " << rounds << " rounds (" << total.endedByClock << " to the end, " << total.leftEarly
              << " left early), " << total.events << " events, " << total.nameEntries << " name entries, "
              << total.fileChanges << " saves seen, best score " << total.bestScore << ", best count "
              << total.bestCount << "; " << total.violations << " violations\n";
    for (const auto& v : violations)
        ADD_FAILURE() << "session seed " << v.sessionSeed << ", round " << v.round << ": " << v.what
                      << "\n  last events:\n" << v.events;
    // Covers the violations past five in a session too, which have no failure text of their own.
    EXPECT_EQ(total.violations, 0);
}
