// The start of a round of either mode.
#include "shell/form.h"

namespace {

constexpr platform::Colour White = platform::rgb(255, 255, 255);

void place(TMover& m, int x, int y) {
    m.x = x;
    m.y = y;
}

}  // namespace

void TForm1::mod1Click() {
    cas->setColour(White);
    roundState.gameMode = 1;
    PlayWave("click");
    shellState.inGame = 1;
    DXTimer1->setEnabled(true);
    dela->setEnabled(true);
    Timer1->setEnabled(true);
    Timer3->setEnabled(true);

    // The big ball keeps its old place: the cannons' first tick gives it a corner.
    bigBall.left = 0;
    bigBall.up = 0;
    bigBall.spin = 1;
    bigBall.active = 1;
    for (int k = 1; k <= 4; ++k) {
        place(fly(k), Parked, Parked);
        fly(k).active = 0;
    }
    place(clock, Parked, Parked);
    clock.active = 0;
    for (int i = 0; i < MoverCount; ++i) mover(i).hit = 0;
    roundState.paused = 0;
    roundState.timeLeft = 120;
    roundState.score = 0;
    roundState.wingFrame = 1;
    player.x = 260;
    player.throwerFrame = 1;
    player.swatterFrame = 0;
    ball.y = -100;
    nameEntry.badNameChar = 0;
    tkolize->setInterval(500);

    hodinky->setEnabled(true);
    main->hide();
    vybersi->hide();
}

void TForm1::mod2Click() {
    Label3->setColour(White);
    roundState.gameMode = 2;
    PlayWave("click");
    shellState.inGame = 1;

    place(bigBall, -3000, -3000);
    bigBall.active = 0;
    // All four leave one spot in four directions.
    static constexpr Flag dirs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 1; k <= 4; ++k) {
        TMover& f = fly(k);
        place(f, 260, 200);
        f.active = 1;
        f.left = dirs[k - 1][0];
        f.up = dirs[k - 1][1];
    }
    place(clock, -2000, -2000);
    clock.active = 0;
    for (int i = 0; i < MoverCount; ++i) mover(i).hit = 0;
    roundState.paused = 0;
    roundState.timeLeft = 120;
    roundState.swatCount = 0;
    roundState.wingFrame = 1;
    player.x = 260;
    player.throwerFrame = 1;
    player.swatReady = 1;
    player.swatScored = 0;
    ball.y = -4000;
    nameEntry.badNameChar = 0;
    tkolize->setInterval(500);

    hodinky->setEnabled(false);
    Timer2->setEnabled(false);
    // No cannons here: the flies are on the field, and every frame arms them.
    Timer1->setEnabled(true);
    Timer3->setEnabled(true);
    DXTimer1->setEnabled(true);
    main->hide();
    vybersi->hide();
}
