// The frame and its play logic.
#include "shell/form.h"

void TForm1::DXTimer1Timer() {
    FrameDisplays();
    if (roundState.paused == 0) FrameLogic();
    FrameDraw();
}

void TForm1::FrameLogic() {
    // Spin.
    if (bigBall.active == 1) spinMover(bigBall, MoverTable[BigBall]);
    if (clock.active == 1) spinMover(clock, MoverTable[ClockBonus]);

    // Bound of the figure.
    if (player.x < 100) player.x = 100;
    if (player.x > 424) player.x = 424;

    // The ball keeps rising long after it left the field; the hit test copes.
    if (roundState.gameMode == 1) {
        ball.y -= 4;
        ball.angle = turned(ball.angle, 8);
    }

    // Hit tests, each with its reaction at once: a reaction puts the ball at
    // -30, out of every mover's reach, so only the first mover in order reacts.
    // Parked movers are tested too; their far place keeps them out of reach.
    for (int i = 0; i < MoverCount; ++i) {
        TMover& m = mover(i);
        const MoverConstants& k = MoverTable[std::size_t(i)];
        const std::int64_t r2 = std::int64_t(k.radius) * k.radius;
        m.hit = hitDistanceSquared(ball.x, ball.y, m, k) <= r2 ? 1 : 0;
        if (m.hit == 0) continue;

        if (i == BigBall) {
            PlayWave("radost");
            roundState.score += 25;
            roundState.fliesLeft = 4;
            ball.y = -30;
            static constexpr Flag dirs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            for (int f = 1; f <= 4; ++f) {
                TMover& fl = fly(f);
                fl.active = 1;
                fl.x = bigBall.x;
                fl.y = bigBall.y;
                fl.left = dirs[f - 1][0];
                fl.up = dirs[f - 1][1];
            }
            bigBall.active = 0;
            bigBall.x = Parked;
            bigBall.y = Parked;
            tkolize->setEnabled(true);
        } else if (bigBall.hit == 0 && i != ClockBonus) {
            PlayWave("radost");
            roundState.score += 50;
            roundState.fliesLeft -= 1;
            ball.y = -30;
            m.active = 0;
            m.x = Parked;
            m.y = Parked;
            if (roundState.fliesLeft == 0) dela->setEnabled(true);
            tkolize->setEnabled(true);
        } else if (bigBall.hit == 0 && i == ClockBonus) {
            if (roundState.clockKind == 0) {
                PlayWave("radost");
                roundState.timeLeft += 10;
            } else {
                PlayWave("smich");
                roundState.timeLeft -= 10;
            }
            ball.y = -30;
            clock.active = 0;
            clock.x = Parked;
            clock.y = Parked;
            // Timer2 runs on; it re-arms hodinky, which is then already on.
            hodinky->setEnabled(true);
            tkolize->setEnabled(true);
        }
    }

    // Keyboard and figure: both arrows held leave it still in mid-field, but
    // at the left bound only the right step applies.
    DXInput1.update();
    if (DXInput1.state(platform::InputState::Left) && player.x > 100) player.x -= 4;
    if (DXInput1.state(platform::InputState::Right) && player.x < 424) player.x += 4;

    const bool up = DXInput1.state(platform::InputState::Up);
    if (roundState.gameMode == 1) {
        // The clock's hit flag does not hold a throw back.
        const bool anyHit = bigBall.hit || fly1.hit || fly2.hit || fly3.hit || fly4.hit;
        if (up && ball.y <= -40 && !anyHit && !tkolize->enabled()) {
            PlayWave("hod");
            player.throwerFrame = 2;
            itimer->setEnabled(true);
            ball.x = player.x + 15;
            ball.y = 410;
        }
    } else if (roundState.gameMode == 2) {
        if (up && player.swatReady == 1) {
            player.throwerFrame = 2;
            player.swatScored = 0;
            player.swatReady = 0;
            tkolize->setEnabled(true);
            itimer->setEnabled(true);
        }
    }
}

void TForm1::tkolizeTimer() {
    if (roundState.gameMode == 2) player.swatReady = 1;
    tkolize->setEnabled(false);
}

void TForm1::itimerTimer() {
    player.throwerFrame = 1;
    if (roundState.gameMode == 2) placka->setEnabled(true);
    itimer->setEnabled(false);
}
