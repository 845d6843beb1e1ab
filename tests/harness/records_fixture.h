// Shared steps of the records' harness tests: ending a round with a chosen
// result, and making the record file unwritable.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "tests/harness/harness.h"
#include "tests/harness/round_fixture.h"

namespace recordstest {

constexpr int Enter = platform::vk::Return;
constexpr int Home = 36, End = 35;

inline std::string encoded(std::int32_t score) {
    std::string line;
    records::encodeScore(score, line);
    return line;
}

// Plays a round of the mode through the mode choice and lets the round clock
// end it with `result` as the final score (mode 1) or count (mode 2).
inline void endRound(Harness& h, int mode, std::int32_t result) {
    roundtest::startRound(h, mode);
    if (mode == 1) h->roundState.score = result;
    else h->roundState.swatCount = result;
    h->roundState.timeLeft = 1;
    const std::string panel = mode == 1 ? "gameover" : "gameover2";
    // One round-clock tick of 1.1 s.
    ASSERT_TRUE(h.advanceUntil([&] { return h.shown(panel); }, 1200)) << panel;
}

// Makes every later save fail. A read-only folder does it for a normal user;
// root writes there anyway, so then a folder takes the file's place.
// Returns whether the old file still stands to be compared afterwards.
inline bool breakSaves(Harness& h) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(h.dir()) / "data";
    ::chmod(data.c_str(), 0555);
    if (::access(data.c_str(), W_OK) != 0) return true;
    ::chmod(data.c_str(), 0755);
    fs::remove(data / "sound.oga");
    fs::create_directory(data / "sound.oga");
    return false;
}

}  // namespace recordstest
