// The mode choice screen. Its highlights are never reset on entry: the
// screen comes back as the last visit left it.
#include "shell/form.h"

void TForm1::vybersiMouseMove() {
    mod1b->hide();
    mod2b->hide();
    Image31->hide();
}

void TForm1::mod1aMouseMove() {
    mod1b->show();
    mod2b->hide();
}

void TForm1::mod2aMouseMove() {
    mod2b->show();
    mod1b->hide();
}

void TForm1::Image30MouseMove() { Image31->show(); }

void TForm1::Image31Click() {
    PlayWave("click");
    vybersi->hide();
    Image31->hide();
    MusicOnIfOff();
    main->show();
    HideHud();
}

void TForm1::Image32Click() {
    PlayWave("click");
    MusicOnIfOff();
}

void TForm1::Image33Click() {
    PlayWave("click");
    if (shellState.musicOn == 1) {
        if (AudioOut1) AudioOut1->stop();
        shellState.musicOn = 0;
    }
}
