#include "platform/draw_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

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

// The part of the surface a sprite placed at (x, y) lands on. Positions are
// 64-bit so that a sprite placed near INT_MIN or INT_MAX clips instead of
// wrapping round onto the surface.
Rect placed(i64 x, i64 y, i64 w, i64 h, int surfaceW, int surfaceH) {
    const i64 x0 = std::clamp<i64>(x, 0, surfaceW), x1 = std::clamp<i64>(x + w, 0, surfaceW);
    const i64 y0 = std::clamp<i64>(y, 0, surfaceH), y1 = std::clamp<i64>(y + h, 0, surfaceH);
    return Rect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// Draws the sprite with its top-left corner at (x, y), within `area`.
void drawAt(SDL_Surface* dst, const Bitmap& sprite, i64 x, i64 y, const Rect& area) {
    SDL_Surface* src = sdl(sprite);
    const i64 x0 = std::max<i64>({0, x, area.x}), x1 = std::min<i64>({dst->w, x + src->w, i64(area.x) + area.w});
    const i64 y0 = std::max<i64>({0, y, area.y}), y1 = std::min<i64>({dst->h, y + src->h, i64(area.y) + area.h});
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

// Inverse mapping: every destination pixel of the turned box looks up the
// source pixel under it, so the result has no holes. Coordinates are kept
// doubled (pixel centres are half-integers) and in 16.16 fixed point, which
// is exact for the quarter turns. Each pixel is found from its own place
// alone, so drawing a part of the box gives the pixels of drawing it whole.
struct Turn {
    bool plain = false;          // angle 0 at the sprite's own size: a plain draw
    i64 left = 0, top = 0;
    i64 ux = 0, uy = 0, vx = 0, vy = 0, c2x = 0, c2y = 0;
    Rect box;

    Turn(int sw, int sh, int cx, int cy, int w, int h, int angle, int surfaceW, int surfaceH) {
        if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
        const int turn = angle & 255;  // two's complement: -64 gives 192
        left = i64(cx) - w / 2, top = i64(cy) - h / 2;
        if (turn == 0 && w == sw && h == sh) {
            plain = true;
            box = placed(left, top, w, h, surfaceW, surfaceH);
            return;
        }
        const double a = turn * (2.0 * std::numbers::pi / 256.0);
        const double c = std::cos(a), s = std::sin(a);
        // Source offset = R(-angle) * destination offset, scaled to the sprite.
        ux = std::llround(c * sw / w * One), uy = std::llround(s * sw / w * One);
        vx = std::llround(-s * sh / h * One), vy = std::llround(c * sh / h * One);
        c2x = 2 * left + w, c2y = 2 * top + h;  // centre, doubled
        const i64 ex = i64(std::ceil((std::fabs(c) * w + std::fabs(s) * h) / 2)) + 1;
        const i64 ey = i64(std::ceil((std::fabs(s) * w + std::fabs(c) * h) / 2)) + 1;
        box = placed((c2x >> 1) - ex, (c2y >> 1) - ey, 2 * ex + 1, 2 * ey + 1, surfaceW, surfaceH);
    }

    void draw(SDL_Surface* dst, const Bitmap& sprite, const Rect& area) const {
        if (plain) {
            drawAt(dst, sprite, left, top, area);
            return;
        }
        const Rect r = box.intersect(area);
        if (r.empty()) return;
        SDL_Surface* src = sdl(sprite);
        const int sw = src->w, sh = src->h;
        const std::uint64_t uLimit = std::uint64_t(sw) << (FracBits + 1);
        const std::uint64_t vLimit = std::uint64_t(sh) << (FracBits + 1);
        const bool keyed = sprite.keyed();
        const Uint32 key = sprite.key();
        for (i64 y = r.y; y < r.y + r.h; ++y) {
            const i64 d2x = 2 * i64(r.x) + 1 - c2x, d2y = 2 * y + 1 - c2y;
            i64 u = ux * d2x + uy * d2y + i64(sw) * One;  // twice the source x, fixed point
            i64 v = vx * d2x + vy * d2y + i64(sh) * One;
            Uint32* d = rowOf(dst, y);
            for (i64 x = r.x; x < r.x + r.w; ++x, u += 2 * ux, v += 2 * vx) {
                if (std::uint64_t(u) >= uLimit || std::uint64_t(v) >= vLimit) continue;
                const Uint32 p = rowOf(src, v >> (FracBits + 1))[u >> (FracBits + 1)];
                if (!keyed || (p & 0x00FFFFFFu) != key) d[x] = p;
            }
        }
    }
};

// Rectangles round the marked tiles: a run of tiles along a row of tiles is
// one rectangle, which grows downwards while the next row has the same run.
std::vector<Rect> tileRuns(const std::vector<char>& marked, int cols, int tile, int w, int h) {
    std::vector<Rect> out, open, next;
    for (int ty = 0, row = 0; ty < h; ty += tile, ++row) {
        const int rows = std::min(tile, h - ty);
        next.clear();
        for (int c = 0; c < cols;) {
            if (!marked[std::size_t(row * cols + c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && marked[std::size_t(row * cols + e)]) ++e;
            Rect run{c * tile, ty, std::min(e * tile, w) - c * tile, rows};
            const auto above = std::find_if(open.begin(), open.end(), [&](const Rect& r) { return r.x == run.x && r.w == run.w; });
            if (above != open.end()) {
                run = Rect{above->x, above->y, above->w, above->h + rows};
                open.erase(above);
            }
            next.push_back(run);
            c = e;
        }
        out.insert(out.end(), open.begin(), open.end());   // not continued in this row
        std::swap(open, next);
    }
    out.insert(out.end(), open.begin(), open.end());
    return out;
}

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

Rect Rect::intersect(const Rect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

DrawSurface::DrawSurface(int w, int h) : w_(w), h_(h) {}

bool DrawSurface::Op::operator==(const Op& o) const {
    return kind == o.kind && sprite == o.sprite && stamp == o.stamp && colour == o.colour && x == o.x && y == o.y &&
           w == o.w && h == o.h && angle == o.angle;
}

// Paints every pixel of r.
bool DrawSurface::Op::covers(const Rect& r) const {
    if (kind == Turned || (kind == Plain && sprite->keyed())) return false;
    return box.x <= r.x && box.y <= r.y && box.x + box.w >= r.x + r.w && box.y + box.h >= r.y + r.h;
}

void DrawSurface::queue(const Op& op) {
    // What came before a draw over every pixel can no longer be seen.
    if (op.covers(Rect{0, 0, w_, h_})) queued_.clear();
    queued_.push_back(op);
}

void DrawSurface::fill(Colour c) {
    Op op;
    op.kind = Op::Fill;
    op.colour = c;
    op.box = Rect{0, 0, w_, h_};
    queue(op);
}

void DrawSurface::draw(const Bitmap& sprite, int x, int y) {
    Op op;
    op.kind = Op::Plain;
    op.sprite = &sprite;
    op.stamp = sprite.stamp();
    op.x = x, op.y = y;
    op.box = placed(x, y, sprite.width(), sprite.height(), w_, h_);
    queue(op);
}

void DrawSurface::drawRotated(const Bitmap& sprite, int cx, int cy, int w, int h, int angle) {
    Op op;
    op.kind = Op::Turned;
    op.sprite = &sprite;
    op.stamp = sprite.stamp();
    op.x = cx, op.y = cy, op.w = w, op.h = h, op.angle = angle;
    op.box = Turn(sprite.width(), sprite.height(), cx, cy, w, h, angle, w_, h_).box;
    queue(op);
}

void DrawSurface::run(const Op& op, const Rect& clip) const {
    const Rect area = op.box.intersect(clip);
    if (area.empty()) return;
    SDL_Surface* s = sdl(*bitmap_);
    switch (op.kind) {
        case Op::Fill:
            // One row filled, then copied: SDL_FillRect and a plain store loop
            // both took several times as long as copying the background over
            // the whole surface.
            std::fill_n(rowOf(s, area.y) + area.x, area.w, 0xFF000000u | (op.colour & 0x00FFFFFFu));
            for (int row = area.y + 1; row < area.y + area.h; ++row)
                std::memcpy(rowOf(s, row) + area.x, rowOf(s, area.y) + area.x, std::size_t(area.w) * 4);
            break;
        case Op::Plain: drawAt(s, *op.sprite, op.x, op.y, area); break;
        case Op::Turned:
            Turn(op.sprite->width(), op.sprite->height(), op.x, op.y, op.w, op.h, op.angle, w_, h_).draw(s, *op.sprite, area);
            break;
    }
}

void DrawSurface::carryOut() const {
    if (!bitmap_) bitmap_ = std::make_shared<Bitmap>(w_, h_);
    if (queued_.empty()) return;
    const Rect all{0, 0, w_, h_};
    if (!queued_.front().covers(all)) {
        // Drawn over what is there: carried out as it stands.
        for (const Op& op : queued_) run(op, all), changes_.push_back(op.box);
        queued_.clear();
        lastWhole_ = false;
        return;
    }
    // A whole frame: only the tiles that a draw differing from the last frame touches.
    const int cols = (w_ + Tile - 1) / Tile, rows = (h_ + Tile - 1) / Tile;
    std::vector<char> marked(std::size_t(cols) * std::size_t(rows), lastWhole_ ? 0 : 1);
    std::vector<Rect> differing;   // every pixel that can differ lies in one of these
    auto mark = [&](const Rect& b) {
        if (b.empty()) return;
        differing.push_back(b);
        for (int ty = b.y / Tile; ty <= (b.y + b.h - 1) / Tile; ++ty)
            for (int tx = b.x / Tile; tx <= (b.x + b.w - 1) / Tile; ++tx) marked[std::size_t(ty * cols + tx)] = 1;
    };
    // A run of tiles shrinks to what the differing draws reach inside it: a
    // fly that moved two pixels changes far less than the tiles round it.
    auto within = [&](const Rect& run) {
        if (!lastWhole_) return run;
        int x0 = run.x + run.w, y0 = run.y + run.h, x1 = run.x, y1 = run.y;
        for (const Rect& b : differing) {
            const Rect i = b.intersect(run);
            if (i.empty()) continue;
            x0 = std::min(x0, i.x), y0 = std::min(y0, i.y);
            x1 = std::max(x1, i.x + i.w), y1 = std::max(y1, i.y + i.h);
        }
        return Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    };
    if (lastWhole_) {
        for (std::size_t i = 0; i < std::max(queued_.size(), last_.size()); ++i) {
            if (i < queued_.size() && i < last_.size() && queued_[i] == last_[i]) continue;
            if (i < queued_.size()) mark(queued_[i].box);
            if (i < last_.size()) mark(last_[i].box);
        }
    }
    for (const Rect& tiles : tileRuns(marked, cols, Tile, w_, h_)) {
        const Rect r = within(tiles);
        if (r.empty()) continue;
        // Start at the last draw that paints all of it: what lies under it is covered.
        std::size_t first = queued_.size();
        while (first > 0 && !queued_[first - 1].covers(r)) --first;
        for (std::size_t i = first > 0 ? first - 1 : 0; i < queued_.size(); ++i) run(queued_[i], r);
        changes_.push_back(r);
    }
    std::swap(last_, queued_);
    queued_.clear();
    lastWhole_ = true;
    // Nobody took them for long: one rectangle says as much.
    if (changes_.size() > 256) changes_.assign(1, all);
}

Colour DrawSurface::pixel(int x, int y) const { return bitmap().pixel(x, y); }

const Bitmap& DrawSurface::bitmap() const {
    carryOut();
    return *bitmap_;
}

Bitmap& DrawSurface::bitmap() {
    carryOut();
    lastWhole_ = false;   // written from outside: the last frame no longer says what is there
    return *bitmap_;
}

const Bitmap& DrawSurface::drawn() const {
    if (!bitmap_) bitmap_ = std::make_shared<Bitmap>(w_, h_);
    return *bitmap_;
}

std::vector<Rect> DrawSurface::takeChanges() {
    carryOut();
    std::vector<Rect> out;
    std::swap(out, changes_);
    return out;
}

}  // namespace platform
