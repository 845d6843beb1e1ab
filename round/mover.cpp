// The movers' pure rules: one step with its bounce, the hit distance, the spin.
#include "round/mover.h"

void stepMover(TMover& m, const MoverConstants& k) {
    m.x += m.left ? -k.stepX : k.stepX;
    if (m.x >= k.bounceXHigh) m.left = 1;
    if (m.x <= k.bounceXLow) m.left = 0;
    m.y += m.up ? -k.stepY : k.stepY;
    if (m.y >= k.bounceYHigh) m.up = 1;
    if (m.y <= k.bounceYLow) m.up = 0;
}

std::int64_t hitDistanceSquared(std::int32_t ballX, std::int32_t ballY, const TMover& m, const MoverConstants& k) {
    const std::int64_t dx = (std::int64_t(ballX) + 8) - (std::int64_t(m.x) + k.hitDx);
    const std::int64_t dy = (std::int64_t(ballY) + 8) - (std::int64_t(m.y) + k.hitDy);
    return dx * dx + dy * dy;
}

void spinMover(TMover& m, const MoverConstants& k) {
    const bool top = m.y <= k.wallTop;
    const bool leftWall = m.x <= k.wallLeft;
    const bool bottom = m.y >= k.wallBottom;
    const bool rightWall = m.x >= k.wallRight;
    const bool l = m.left != 0, u = m.up != 0;

    // Rolling along these walls turns the body clockwise on screen.
    if ((top && l && !u) || (leftWall && !l && !u) || (bottom && !l && u) || (rightWall && l && u)) m.spin = 1;
    // Counter-clockwise contacts come second so that a corner turns that way.
    if ((top && !l && !u) || (leftWall && !l && u) || (bottom && l && u) || (rightWall && l && !u)) m.spin = 0;

    m.angle = turned(m.angle, m.spin ? 4 : -4);
}
