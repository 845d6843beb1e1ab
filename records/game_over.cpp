// The game-over confirmations and the name entry.
#include <string>

#include "records/record_file.h"
#include "shell/form.h"

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void returnToMenu(TForm1& f) {
    f.main->show();
    f.ResetHighlights();
    f.HideHud();
    f.shellState.inGame = 0;
    f.roundState.paused = 0;
}

}  // namespace

void TForm1::Mode1Confirm() {
    // Same test as the end of the round, so this branch runs exactly when the name field was opened.
    if (roundState.lastScore < mode1Record.bestScore) {
        PlayWave("click");
        gameover->hide();
        gameover2->hide();
        returnToMenu(*this);
        MusicOnIfOff();
        return;
    }

    // Raised before the name is judged; a refused name that is then abandoned
    // lasts only until the next decode of line 0.
    mode1Record.bestScore = roundState.lastScore;
    PlayWave("click");

    const std::string name = Edit1->text();
    bool refused = name.empty() || nameEntry.badNameChar == 1;
    if (!refused) {
        // A character typed just before Enter has not met a Timer4 tick yet.
        Timer4Timer();
        refused = nameEntry.badNameChar == 1 || name == "nick";
    }
    if (refused) {
        Edit1->setText("");
        nameEntry.badNameChar = 0;
        app.ui().setFocus(Edit1);
        return;
    }

    sbutton->click();
    records::putLine(scorebox->items, 1, name);
    Edit1->hide();
    Image12->hide();
    gameover->hide();
    gameover2->hide();
    returnToMenu(*this);
    MusicOnIfOff();
    nameEntry.badNameChar = 0;
    // Last, so that a failed save still leaves the player at the menu with the new record in memory.
    records::saveLines(RecordFilePath, scorebox->items);
}

void TForm1::Image11Click() {
    roundState.timeLeft = 120;
    Mode1Confirm();
}

void TForm1::Edit1KeyPress(char& key) {
    if (key != 13) return;
    // Like the OK picture, so a round clock left running cannot end a round behind the menu.
    roundState.timeLeft = 120;
    Mode1Confirm();
}

void TForm1::Image37Click() {
    PlayWave("click");
    roundState.timeLeft = 120;
    // A tie is no record in this mode.
    if (roundState.swatCount > mode2Record.bestScore2) {
        records::putLine(scorebox->items, 2, std::to_string(roundState.swatCount));
        // Before the return: a failed save keeps the panel up for another try.
        records::saveLines(RecordFilePath, scorebox->items);
    }
    gameover2->hide();
    returnToMenu(*this);
    MusicOnIfOff();
}

void TForm1::Edit1Change() { nameEntry.badNameChar = 0; }

void TForm1::Timer4Timer() {
    const std::string& text = Edit1->text();
    if (text.empty() || nameEntry.badNameChar == 1) return;
    for (const char c : text) {
        if (!isAsciiLetter(c)) {
            nameEntry.badNameChar = 1;
            return;
        }
    }
}
