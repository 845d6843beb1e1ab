// Start-up, the window's first focus and its close.
#include <sys/stat.h>

#include "records/record_file.h"
#include "shell/form.h"

void TForm1::InstallFont(const std::string& path) {
    // The face is made available to this program only: nothing is installed
    // for other programs and nothing is written. A missing file installs nothing.
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    app.fonts().installAppFont(path, "astobrik");
}

void TForm1::FormCreate() {
    app.setCursorFromFile("data/cursor.cur");
    roundState.gameMode = 2;
    InstallFont("data/astobrik.ttf");
    for (Label* l : {skore, cas, Label2, Label3, Label4, Label5, Label6}) l->setFace("astobrik");
    Edit1->face = "astobrik";
    for (Label* l : {hina, body, hinu}) l->setFace("astobrik");
    random.seed(platform::utcMillisOfDay());
    shellState.inGame = 0;
    roundState.paused = 0;
    shellState.musicOn = 1;
    nameEntry.badNameChar = 0;
    scorebox->items = records::loadLines(RecordFilePath);
    lbutton->click();
    mode1Record.bestName = records::lineAt(scorebox->items, 1);
    mode2Record.bestScore2 = records::strToInt(records::lineAt(scorebox->items, 2));
}

void TForm1::FormActivate() {
    if (shellState.musicOn == 1 && AudioOut1) AudioOut1->run();
}

void TForm1::FormClose() {
    // Destroying the output waits for its worker; a second close finds it gone.
    AudioOut1.reset();
}
