// The swatter of mode 2.
#include "round/swatter.h"

#include "shell/form.h"

void TForm1::plackaTimer() {
    player.swatterFrame += 1;
    if (player.swatterFrame >= 5 && player.swatterFrame <= 8) {
        // The frame is tested once: a swat jumps to 9, yet the later flies are
        // still tried, and the swatted fly's hit flag turns them away.
        const std::array<const TMover*, 4> flies{&fly1, &fly2, &fly3, &fly4};
        for (int k = 0; k < 4; ++k) {
            if (!swatHits(flies, k, player.x)) continue;
            TMover& f = fly(k + 1);
            player.swatScored = 1;
            f.hit = 1;
            PlayWave("u");
            f.active = 0;
            f.x = Parked;
            f.y = Parked;
            roundState.swatCount += 1;
            player.swatterFrame = 9;
        }
    }
    if (player.swatterFrame > 8 && player.swatScored == 0) {
        player.swatterFrame = 0;
        placka->setEnabled(false);
    }
    if (player.swatterFrame > 12 && player.swatScored == 1) {
        player.swatterFrame = 0;
        placka->setEnabled(false);
    }
}
