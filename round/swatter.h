// The swatter's reach, apart from the handler so it can be tested alone.
#pragma once
#include <array>

#include "round/mover.h"

// Whether flies[k] (k = 0..3, fly1..fly4) is swatted now by a swatter hanging
// from playerX. The fly's own active and hit flags are not consulted: a parked
// fly is simply out of reach. Any other fly still marked hit blocks the swat,
// which is what keeps a tick to one fly.
inline bool swatHits(const std::array<const TMover*, 4>& flies, int k, int playerX) {
    const TMover& f = *flies[std::size_t(k)];
    if (!(f.y > 325 && f.x > playerX - 7 && f.x < playerX + 43)) return false;
    for (int j = 0; j < 4; ++j)
        if (j != k && flies[std::size_t(j)]->hit != 0) return false;
    return true;
}
