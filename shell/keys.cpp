// The in-round keys and the returns to the menu. Neither return saves
// anything or touches the pause flag: the next start of a round clears it.
#include "platform/keyboard.h"
#include "shell/form.h"

namespace {

bool isPauseKey(int key) {
    return key == platform::vk::F1 || key == 'P' || key == platform::vk::Pause;
}

}  // namespace

void TForm1::Image9Click() {
    PlayWave("click");
    main->show();
    HideHud();
    MusicOnIfOff();
    DXTimer1->setEnabled(false);
    Timer1->setEnabled(false);
    dela->setEnabled(false);
    tkolize->setEnabled(false);
    itimer->setEnabled(false);
    hodinky->setEnabled(false);
    Timer2->setEnabled(false);
    Timer4->setEnabled(false);
    Timer3->setEnabled(false);
    gameover->hide();
    gameover2->hide();
    shellState.inGame = 0;
}

void TForm1::FormKeyDown(std::uint16_t& key, bool, bool, bool) {
    const int code = key;
    if (code == platform::vk::Delete) nameEntry.badNameChar = 0;

    if (code == platform::vk::Escape && shellState.inGame == 1) {
        PlayWave("click");
        main->show();
        DXTimer1->setEnabled(false);
        Timer1->setEnabled(false);
        HideHud();
        dela->setEnabled(false);
        tkolize->setEnabled(false);
        itimer->setEnabled(false);
        MusicOnIfOff();
        hodinky->setEnabled(false);
        Timer2->setEnabled(false);
        Timer3->setEnabled(false);
        gameover->hide();
        gameover2->hide();
        shellState.inGame = 0;
    }

    if (code == platform::vk::Back) nameEntry.badNameChar = 0;

    // No pause on a game-over panel: a resume there would restart the clock and run the end twice.
    if (isPauseKey(code) && shellState.inGame == 1 && !gameover->visible() && !gameover2->visible()) {
        PlayWave("click");
        roundState.paused = 1 - roundState.paused;
        if (roundState.paused == 1) {
            Timer3->setEnabled(false);
            Timer1->setEnabled(false);
        } else {
            // Costs a tick on purpose, untested: the round clock's next tick judges it.
            roundState.timeLeft = roundState.timeLeft - 1;
            Timer3->setEnabled(true);
            Timer1->setEnabled(true);
        }
    }
}
