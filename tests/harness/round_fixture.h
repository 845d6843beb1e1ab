// Shared steps of the round's harness tests: getting a round going through
// the mode choice, holding movers in place, aiming the thrown ball.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace roundtest {

constexpr platform::Colour White = platform::rgb(255, 255, 255);
constexpr platform::Colour Red = platform::rgb(255, 0, 0);
constexpr int FrameMs = 17;   // one frame at 60 Hz, rounded up

// Opens the mode choice as a player would and lights the mode's picture.
inline void openChoice(Harness& h, int mode) {
    h.skipIntro();
    if (!h.shown("vybersi")) {
        h.moveOnto("start1");
        if (h.shown("start2")) h.clickOn("start2");
    }
    if (!h.shown("vybersi")) h->vybersi->show();   // the menu cannot open it yet
    const std::string lit = mode == 1 ? "mod1b" : "mod2b";
    h.moveOnto(mode == 1 ? "mod1a" : "mod2a");
    if (!h.shown(lit)) h.control(lit).show();
}

inline void clickMode(Harness& h, int mode) {
    h.clickOn(mode == 1 ? "mod1b" : "mod2b");
    ASSERT_EQ(h->roundState.gameMode, mode);
}

inline void startRound(Harness& h, int mode) {
    openChoice(h, mode);
    clickMode(h, mode);
}

inline void parkMover(TMover& m) {
    m.active = 0;
    m.x = Parked;
    m.y = Parked;
}

// Advances 1 ms at a time; before each step `prepare` may hold state in place.
// Returns whether `done` came true within maxMs.
inline bool stepUntil(Harness& h, const std::function<void()>& prepare, const std::function<bool()>& done,
                      int maxMs) {
    for (int t = 0; t < maxMs; ++t) {
        if (prepare) prepare();
        h.advance(1);
        if (done()) return true;
    }
    return false;
}

// Puts the thrown ball, before each step, where the next frame's rise lands
// its centre on the mover's hit point; stops when `reacted` says the frame hit.
inline bool shootAt(Harness& h, TMover& m, MoverIndex i, const std::function<bool()>& reacted,
                    const std::function<void()>& alsoHold = {}) {
    const MoverConstants& k = MoverTable[std::size_t(i)];
    return stepUntil(
        h,
        [&] {
            if (alsoHold) alsoHold();
            h->ball.x = m.x + k.hitDx - 8;
            h->ball.y = m.y + k.hitDy - 8 + 4;
        },
        reacted, 100);
}

// A round standing still (paused, movers, clock and clock bonus stopped), so
// each frame draws exactly the state a test sets.
inline void freezeField(Harness& h, int mode, int settleMs) {
    startRound(h, mode);
    h.advance(settleMs);
    h->Timer1->setEnabled(false);
    h->Timer3->setEnabled(false);
    h->hodinky->setEnabled(false);
    h->roundState.paused = 1;
}

// Runs until the next frame has been presented.
inline bool presentOneFrame(Harness& h) {
    const long long before = h->DXDraw1->presentCount();
    return stepUntil(h, {}, [&] { return h->DXDraw1->presentCount() > before; }, 40);
}

inline std::vector<std::string> soundsSince(const Harness& h, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < h.sounds().size(); ++i) out.push_back(h.sounds()[i].what);
    return out;
}

}  // namespace roundtest
