#include "platform/draw_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <SDL.h>

#include "platform/error.h"

namespace platform {
namespace {

using i64 = std::int64_t;
// GCC/Clang vector extension; plain SSE2 code at -O2.
typedef Uint32 Pixels8 __attribute__((vector_size(32)));

SDL_Surface* sdl(const Bitmap& b) { return static_cast<SDL_Surface*>(b.native()); }

Uint32* rowOf(SDL_Surface* s, i64 y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// Positions are 64-bit so that a sprite placed near INT_MIN or INT_MAX
// clips instead of wrapping round onto the surface.
void drawAt(SDL_Surface* dst, const Bitmap& sprite, i64 x, i64 y) {
    SDL_Surface* src = sdl(sprite);
    const i64 x0 = std::max<i64>(0, x), x1 = std::min<i64>(dst->w, x + src->w);
    const i64 y0 = std::max<i64>(0, y), y1 = std::min<i64>(dst->h, y + src->h);
    if (x0 >= x1 || y0 >= y1) return;
    const i64 n = x1 - x0;
    if (!sprite.keyed()) {
        for (i64 row = y0; row < y1; ++row)
            std::memcpy(rowOf(dst, row) + x0, rowOf(src, row - y) + (x0 - x), std::size_t(n) * 4);
        return;
    }
    const Uint32 key = sprite.key();
    const Pixels8 keys = Pixels8{} + key, rgbMask = Pixels8{} + 0x00FFFFFFu;
    for (i64 row = y0; row < y1; ++row) {
        const Uint32* s = rowOf(src, row - y) + (x0 - x);
        Uint32* d = rowOf(dst, row) + x0;
        i64 i = 0;
        // Eight pixels at a time without branches: keyed lanes keep the destination.
        for (; i + 8 <= n; i += 8) {
            Pixels8 sv, dv;
            std::memcpy(&sv, s + i, sizeof sv);
            std::memcpy(&dv, d + i, sizeof dv);
            const Pixels8 keep = Pixels8((sv & rgbMask) == keys);
            dv = (sv & ~keep) | (dv & keep);
            std::memcpy(d + i, &dv, sizeof dv);
        }
        for (; i < n; ++i)
            if ((s[i] & 0x00FFFFFFu) != key) d[i] = s[i];
    }
}

constexpr int FracBits = 16;
constexpr i64 One = i64(1) << FracBits;

}  // namespace

void SpriteList::add(const std::string& name, std::shared_ptr<Bitmap> picture) {
    if (byName_.find(name) == byName_.end()) order_.push_back(name);
    byName_[name] = std::move(picture);
}

const Bitmap& SpriteList::find(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end() || !it->second) throw Error("Image '" + name + "' not found");
    return *it->second;
}

bool SpriteList::has(const std::string& name) const { return byName_.count(name) != 0; }

DrawSurface::DrawSurface(int w, int h) : w_(w), h_(h) {}

Bitmap& DrawSurface::pixels() const {
    if (!bitmap_) bitmap_ = std::make_shared<Bitmap>(w_, h_);
    if (fillPending_) {
        fillPending_ = false;
        fillArea(0, 0, w_, h_);
    }
    return *bitmap_;
}

// One row filled, then copied: SDL_FillRect and a plain store loop both took
// several times as long as copying the background over the whole surface.
void DrawSurface::fillArea(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0) return;
    SDL_Surface* s = sdl(*bitmap_);
    std::fill_n(rowOf(s, y) + x, w, 0xFF000000u | (fillColour_ & 0x00FFFFFFu));
    for (int row = y + 1; row < y + h; ++row) std::memcpy(rowOf(s, row) + x, rowOf(s, y) + x, std::size_t(w) * 4);
}

void DrawSurface::fill(Colour c) {
    fillPending_ = true;
    fillColour_ = c;
}

Colour DrawSurface::pixel(int x, int y) const { return pixels().pixel(x, y); }

void DrawSurface::draw(const Bitmap& sprite, int x, int y) {
    if (fillPending_ && !sprite.keyed()) {
        // Fill only the bands around what the sprite covers.
        if (!bitmap_) bitmap_ = std::make_shared<Bitmap>(w_, h_);
        fillPending_ = false;
        const i64 x0 = std::clamp<i64>(x, 0, w_), x1 = std::clamp<i64>(i64(x) + sprite.width(), 0, w_);
        const i64 y0 = std::clamp<i64>(y, 0, h_), y1 = std::clamp<i64>(i64(y) + sprite.height(), 0, h_);
        if (x0 >= x1 || y0 >= y1) {
            fillArea(0, 0, w_, h_);
        } else {
            fillArea(0, 0, w_, int(y0));
            fillArea(0, int(y1), w_, int(h_ - y1));
            fillArea(0, int(y0), int(x0), int(y1 - y0));
            fillArea(int(x1), int(y0), int(w_ - x1), int(y1 - y0));
        }
    }
    drawAt(sdl(pixels()), sprite, x, y);
}

// Inverse mapping: every destination pixel of the turned box looks up the
// source pixel under it, so the result has no holes. Coordinates are kept
// doubled (pixel centres are half-integers) and in 16.16 fixed point, which
// is exact for the quarter turns.
void DrawSurface::drawRotated(const Bitmap& sprite, int cx, int cy, int w, int h, int angle) {
    if (w <= 0 || h <= 0) return;
    SDL_Surface* dst = sdl(pixels());
    SDL_Surface* src = sdl(sprite);
    const int sw = src->w, sh = src->h;
    if (sw <= 0 || sh <= 0) return;
    const int turn = angle & 255;  // two's complement: -64 gives 192
    const i64 left = i64(cx) - w / 2, top = i64(cy) - h / 2;
    if (turn == 0 && w == sw && h == sh) {
        drawAt(dst, sprite, left, top);
        return;
    }

    const double a = turn * (2.0 * std::numbers::pi / 256.0);
    const double c = std::cos(a), s = std::sin(a);
    // Source offset = R(-angle) * destination offset, scaled to the sprite.
    const i64 ux = std::llround(c * sw / w * One), uy = std::llround(s * sw / w * One);
    const i64 vx = std::llround(-s * sh / h * One), vy = std::llround(c * sh / h * One);

    const i64 c2x = 2 * left + w, c2y = 2 * top + h;  // centre, doubled
    const i64 ex = i64(std::ceil((std::fabs(c) * w + std::fabs(s) * h) / 2)) + 1;
    const i64 ey = i64(std::ceil((std::fabs(s) * w + std::fabs(c) * h) / 2)) + 1;
    const i64 x0 = std::max<i64>(0, (c2x >> 1) - ex), x1 = std::min<i64>(dst->w, (c2x >> 1) + ex + 1);
    const i64 y0 = std::max<i64>(0, (c2y >> 1) - ey), y1 = std::min<i64>(dst->h, (c2y >> 1) + ey + 1);
    if (x0 >= x1 || y0 >= y1) return;

    const std::uint64_t uLimit = std::uint64_t(sw) << (FracBits + 1);
    const std::uint64_t vLimit = std::uint64_t(sh) << (FracBits + 1);
    const bool keyed = sprite.keyed();
    const Uint32 key = sprite.key();
    for (i64 y = y0; y < y1; ++y) {
        const i64 d2x = 2 * x0 + 1 - c2x, d2y = 2 * y + 1 - c2y;
        i64 u = ux * d2x + uy * d2y + i64(sw) * One;  // twice the source x, fixed point
        i64 v = vx * d2x + vy * d2y + i64(sh) * One;
        Uint32* d = rowOf(dst, y);
        for (i64 x = x0; x < x1; ++x, u += 2 * ux, v += 2 * vx) {
            if (std::uint64_t(u) >= uLimit || std::uint64_t(v) >= vLimit) continue;
            const Uint32 p = rowOf(src, v >> (FracBits + 1))[u >> (FracBits + 1)];
            if (!keyed || (p & 0x00FFFFFFu) != key) d[x] = p;
        }
    }
}

}  // namespace platform
