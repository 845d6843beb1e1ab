// Steps shared by several screens and the round.
#include "shell/form.h"

void TForm1::PlayWave(const std::string& name) { app.mixer().play(name); }

// Calls run only when musicOn is 0, so callers need not check first; music already marked on is
// left alone.
void TForm1::MusicOnIfOff() {
    if (shellState.musicOn == 0) {
        if (AudioOut1) AudioOut1->run();
        // Set even when AudioOut1 is null after FormClose.
        shellState.musicOn = 1;
    }
}

void TForm1::HideHud() {
    Panel1->hide();
    Panel2->hide();
    Panel3->hide();
    Panel4->hide();
}

void TForm1::ResetHighlights() {
    start2->hide();
    score2->hide();
    credits2->hide();
    help2->hide();
    exit2->hide();
}

// Timer4 is left as it is, whereas Image9Click turns it off too.
void TForm1::StopPlayTimers() {
    DXTimer1->setEnabled(false);
    Timer1->setEnabled(false);
    dela->setEnabled(false);
    tkolize->setEnabled(false);
    itimer->setEnabled(false);
    hodinky->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
}
