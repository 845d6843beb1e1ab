// The cannons and the clock bonus.
#include "shell/form.h"

namespace {

void launch(TMover& m, const Corner& c) {
    m.x = c.x;
    m.y = c.y;
    m.left = c.left;
    m.up = c.up;
}

}  // namespace

void TForm1::delaTimer() {
    if (roundState.gameMode == 1) {
        roundState.spawnCorner = Random(4);
        launch(bigBall, CornerTable[std::size_t(roundState.spawnCorner)]);
        PlayWave("strili");
        bigBall.active = 1;
        roundState.fliesLeft = 4;
        dela->setEnabled(false);
        return;
    }
    // One corner for every fly this tick brings back; their speeds part them.
    roundState.spawnCorner = Random(4);
    for (int k = 1; k <= 4; ++k) {
        TMover& f = fly(k);
        if (f.active != 0) continue;
        launch(f, CornerTable[std::size_t(roundState.spawnCorner)]);
        f.active = 1;
        f.hit = 0;
        PlayWave("strili");
        dela->setEnabled(false);
    }
}

void TForm1::hodinkyTimer() {
    roundState.clockKind = Random(2);
    roundState.clockCorner = Random(4);
    launch(clock, CornerTable[std::size_t(roundState.clockCorner)]);
    PlayWave("bonus");
    clock.active = 1;
    Timer2->setEnabled(true);
    hodinky->setEnabled(false);
}

void TForm1::Timer2Timer() {
    // Also runs after a hit parked the clock; hodinky is then already on and
    // keeps counting from the hit.
    clock.x = Parked;
    clock.y = Parked;
    clock.active = 0;
    hodinky->setEnabled(true);
    Timer2->setEnabled(false);
}
