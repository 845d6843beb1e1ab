// Intro and main menu.
#include <string>

#include "records/record_file.h"
#include "shell/form.h"

void TForm1::logoTimer() {
    ++shellState.logoStep;
    switch (shellState.logoStep) {
    case 1:
        logo1->show();
        logo2->hide();
        break;
    case 2:
        logo1->hide();
        logo2->show();
        break;
    case 3:
        logo2->hide();
        shellState.logoStep = 0;
        intro->hide();
        // Never switched on again: the intro plays once per run.
        logo->setEnabled(false);
        break;
    default:
        break;
    }
}

// A highlight, once shown, covers its plain picture; only a move over the
// background takes it down again, so jumping between items leaves both lit.
void TForm1::start1MouseMove() { start2->show(); }
void TForm1::help1MouseMove() { help2->show(); }
void TForm1::score1MouseMove() { score2->show(); }
void TForm1::credits1MouseMove() { credits2->show(); }
void TForm1::exit1MouseMove() { exit2->show(); }
void TForm1::Image8MouseMove() { ResetHighlights(); }

void TForm1::start2Click() {
    PlayWave("click");
    // Refreshes from the list in memory, not the file: this drops a raised
    // record that a refused name never saved.
    lbutton->click();
    mode1Record.bestName = records::lineAt(scorebox->items, 1);
    mode2Record.bestScore2 = records::strToInt(records::lineAt(scorebox->items, 2));
    Label4->setCaption(std::to_string(mode1Record.bestScore));
    Label5->setCaption(std::to_string(mode2Record.bestScore2));
    // The menu stays up under the mode choice, start highlight and all.
    vybersi->show();
    HideHud();
}

void TForm1::help2Click() {
    PlayWave("click");
    pomoc->show();
}

void TForm1::credits2Click() {
    PlayWave("click");
    credity->show();
}

// The exits play nothing and save nothing, even over a game-over panel.
void TForm1::exit2Click() { app.close(); }
void TForm1::Image7Click() { app.close(); }

void TForm1::Image16Click() {
    PlayWave("click");
    pomoc->hide();
    main->show();
}

void TForm1::Image18Click() {
    PlayWave("click");
    credity->hide();
    main->show();
}

void TForm1::Image14Click() {
    PlayWave("click");
    // The send dialog leaves this picture uncovered; it closes only by its own pictures.
    if (conf->visible()) return;
    hiskore->hide();
    main->show();
}
