// The score panel.
#include "records/record_file.h"
#include "shell/form.h"

void TForm1::score2Click() {
    PlayWave("click");
    // Read the file anew each time, so a change made outside the game shows.
    scorebox->items = records::loadLines(RecordFilePath);
    lbutton->click();
    mode1Record.bestName = records::lineAt(scorebox->items, 1);
    hinu->setCaption(std::to_string(mode1Record.bestScore));
    hina->setCaption(mode1Record.bestName);
    hiskore->show();
    // Once shown the send picture stays, whatever a later opening reads.
    if (mode1Record.bestScore > 100) Image22->show();
}
