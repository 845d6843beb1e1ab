// The movers' tick.
#include "shell/form.h"

void TForm1::Timer1Timer() {
    for (int i = 0; i < MoverCount; ++i) {
        TMover& m = mover(i);
        if (m.active == 1) stepMover(m, MoverTable[std::size_t(i)]);
    }
    // The wings flap even with no fly on the field.
    roundState.wingFrame += 1;
    if (roundState.wingFrame > 10) roundState.wingFrame = 1;
}
