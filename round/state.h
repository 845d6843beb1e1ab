// The game's state: every variable the handlers share, grouped in records,
// owned by the form so that a fresh form is a fresh game.
#pragma once
#include <cstdint>
#include <string>

#include "round/mover.h"

struct TRoundState {
    std::int32_t gameMode = 0;
    std::int32_t timeLeft = 0;
    std::int32_t score = 0;
    std::int32_t swatCount = 0;
    std::int32_t fliesLeft = 0;
    std::int32_t wingFrame = 0;
    std::int32_t clockKind = 0;
    std::int32_t spawnCorner = 0;
    std::int32_t clockCorner = 0;
    Flag paused = 0;
    std::int32_t lastScore = 0;
};

struct TPlayerFigure {
    std::int32_t x = 0;
    std::int32_t throwerFrame = 0;
    std::int32_t swatterFrame = 0;
    Flag swatReady = 0;
    Flag swatScored = 0;
};

struct TThrownBall {
    std::int32_t x = 0, y = 0, angle = 0;
};

struct TShellState {
    Flag inGame = 0;
    Flag musicOn = 0;
    std::int32_t logoStep = 0;
};

struct TMode1Record {
    std::int32_t bestScore = 0;
    std::string bestName;
};

struct TMode2Record {
    std::int32_t bestScore2 = 0;
};

struct TNameEntry {
    Flag badNameChar = 0;
};

struct TRecordCodec {
    std::int32_t decodedDigit[5] = {0, 0, 0, 0, 0};  // cells 1..5 carry over between decodes
};

// The program's one generator: state := state * 134775813 + 1, and Random(n)
// is the high 32 bits of state * n.
struct RandomGenerator {
    std::uint32_t state = 0;
    void seed(std::uint32_t s) { state = s; }
    std::int32_t next(std::int32_t n) {
        state = state * 134775813u + 1u;
        return std::int32_t((std::uint64_t(state) * std::uint64_t(std::uint32_t(n))) >> 32);
    }
};

struct GameState {
    TRoundState roundState;
    TPlayerFigure player;
    TThrownBall ball;
    TMover bigBall, fly1, fly2, fly3, fly4, clock;
    TShellState shellState;
    TMode1Record mode1Record;
    TMode2Record mode2Record;
    TNameEntry nameEntry;
    TRecordCodec recordCodec;
    std::string scoreHash;
    RandomGenerator random;

    TMover& mover(int i) {
        TMover* all[MoverCount] = {&bigBall, &fly1, &fly2, &fly3, &fly4, &clock};
        return *all[i];
    }
    TMover& fly(int k) { return mover(k); }   // k = 1..4
};
