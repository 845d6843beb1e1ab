// The round clock and the end of a round.
#include <string>

#include "shell/form.h"

void TForm1::Timer3Timer() {
    Label* display = roundState.gameMode == 1 ? cas : Label3;
    roundState.timeLeft -= 1;
    if (roundState.timeLeft <= 10) PlayWave("tep");
    // Set on every tick: a good clock can lift the time back above 10.
    display->setColour(roundState.timeLeft <= 10 ? platform::rgb(255, 0, 0) : platform::rgb(255, 255, 255));
    // A bad clock can leave the time below zero.
    if (roundState.timeLeft > 0) return;

    // The frame no longer runs to write the display, so write the final 0 here.
    roundState.timeLeft = 0;
    display->setCaption("0");
    PlayWave("smich");

    if (roundState.gameMode == 1) {
        Timer4->setEnabled(true);   // the name check runs at every mode-1 end
        gameover->show();
        roundState.lastScore = roundState.score;
        DXTimer1->setEnabled(false);
        Timer1->setEnabled(false);
        dela->setEnabled(false);
        tkolize->setEnabled(false);
        itimer->setEnabled(false);
        hodinky->setEnabled(false);
        Timer2->setEnabled(false);
        body->setCaption(std::to_string(roundState.lastScore));
        if (roundState.lastScore >= mode1Record.bestScore) {
            Edit1->setText("nick");
            Edit1->show();
            nameEntry.badNameChar = 0;
            app.ui().setFocus(Edit1);
            Image12->show();
        } else {
            // A field left open by an abandoned record round must not come back.
            Edit1->hide();
            Image12->hide();
        }
        Timer3->setEnabled(false);
    } else {
        gameover2->show();
        DXTimer1->setEnabled(false);
        Timer1->setEnabled(false);
        dela->setEnabled(false);
        // A swing still under way would otherwise swat after the count is shown.
        placka->setEnabled(false);
        player.swatterFrame = 0;
        Label6->setCaption(std::to_string(roundState.swatCount));
        tkolize->setEnabled(false);
        itimer->setEnabled(false);
        hodinky->setEnabled(false);
        Timer2->setEnabled(false);
        Timer3->setEnabled(false);
    }
}
