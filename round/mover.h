// The movers of the play field and their constants.
#pragma once
#include <array>
#include <cstdint>

using Flag = std::uint8_t;

struct TMover {
    std::int32_t x = 0, y = 0;
    Flag left = 0, up = 0, active = 0, hit = 0, spin = 0;
    std::int32_t angle = 0;
};

struct MoverConstants {
    int stepX, stepY;
    int bounceXLow, bounceXHigh, bounceYLow, bounceYHigh;
    bool spins;
    int wallLeft, wallTop, wallRight, wallBottom;   // spin walls, where spins
    int hitDx, hitDy, radius;                       // hit point (x + hitDx, y + hitDy)
    int width, height;                              // sprite size; drawn about its centre
};

enum MoverIndex { BigBall = 0, Fly1, Fly2, Fly3, Fly4, ClockBonus, MoverCount };

inline constexpr std::array<MoverConstants, MoverCount> MoverTable{{
    {3, 3, 7, 545, 7, 350, true, 7, 7, 545, 350, 10, 10, 18, 20, 20},    // bigBall
    {4, 3, 10, 545, 0, 355, false, 0, 0, 0, 0, 10, 10, 18, 20, 20},      // fly1
    {3, 4, 10, 545, 0, 355, false, 0, 0, 0, 0, 10, 10, 18, 20, 20},      // fly2
    {2, 4, 10, 545, 0, 355, false, 0, 0, 0, 0, 10, 10, 18, 20, 20},      // fly3
    {4, 2, 10, 545, 0, 355, false, 0, 0, 0, 0, 10, 10, 18, 20, 20},      // fly4
    {3, 3, 7, 550, 0, 360, true, 7, 7, 550, 360, 5, 5, 13, 10, 10},      // clock
}};

struct Corner {
    int x, y;
    Flag left, up;
};

// One row per value of Random(4); the rows are not mirror images on purpose.
inline constexpr std::array<Corner, 4> CornerTable{{
    {4, 0, 0, 0},      // top left, right and down
    {545, 1, 1, 0},    // top right, left and down
    {542, 360, 1, 1},  // bottom right, left and up
    {1, 360, 0, 1},    // bottom left, right and up
}};

// Parked movers sit far outside the field, out of reach of every test.
inline constexpr int Parked = -1000;

// An angle turned by `by`, kept in 0..255: only the value modulo 256 is
// drawn, and an unbounded sum would overflow after weeks of play.
inline std::int32_t turned(std::int32_t angle, int by) {
    return std::int32_t((std::uint32_t(angle) + std::uint32_t(by)) & 255u);
}

// One movers tick for one mover: step, then bounce (a mover passes its bound
// before it turns).
void stepMover(TMover& m, const MoverConstants& k);
// Squared distance between the thrown ball's centre and a mover's hit point,
// in 64 bits: the ball keeps rising without limit.
std::int64_t hitDistanceSquared(std::int32_t ballX, std::int32_t ballY, const TMover& m, const MoverConstants& k);
// The spin rule of the big ball and the clock: the counter-clockwise list wins.
void spinMover(TMover& m, const MoverConstants& k);
