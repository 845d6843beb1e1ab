// The play surface and its named sprite list. Plain draws place a sprite by
// its top-left corner; rotated draws turn it about its centre by an angle in
// 1/256 of a turn, clockwise on screen, nearest-neighbour (no blur). Both skip
// colour-key pixels and clip however far outside the surface they land.
// Pixels are copied, not blended: sprites are opaque or keyed.
//
// Draws are queued and carried out when the pixels are read or the changes
// taken. A frame that starts with a fill is compared, draw by draw, with the
// frame before, and only the 16 x 16 tiles that a differing draw touches are
// drawn again: the pixels are those of drawing the whole frame afresh. A
// sprite must live until its draw has been carried out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Rect intersect(const Rect& o) const;
    bool empty() const { return w <= 0 || h <= 0; }
};

class SpriteList {
public:
    void add(const std::string& name, std::shared_ptr<Bitmap> picture);
    // Throws platform::Error "Image '<name>' not found".
    const Bitmap& find(const std::string& name) const;
    bool has(const std::string& name) const;
    std::size_t size() const { return order_.size(); }
    const std::vector<std::string>& names() const { return order_; }
private:
    std::map<std::string, std::shared_ptr<Bitmap>> byName_;
    std::vector<std::string> order_;
};

class DrawSurface {
public:
    DrawSurface(int w, int h);   // the pixels are allocated, black, at first use
    int width() const { return w_; }
    int height() const { return h_; }
    void fill(Colour c);
    void draw(const Bitmap& sprite, int x, int y);
    void drawRotated(const Bitmap& sprite, int cx, int cy, int w, int h, int angle);
    // Reading carries out the queued draws first.
    Colour pixel(int x, int y) const;
    const Bitmap& bitmap() const;
    Bitmap& bitmap();            // for writing: the next frame is drawn whole
    // The parts changed since the last call (carries out the queued draws).
    std::vector<Rect> takeChanges();
    // The pixels as the last carried-out draws left them, queued ones aside.
    const Bitmap& drawn() const;
    bool allocated() const { return bitmap_ != nullptr; }
    static constexpr int Tile = 16;

private:
    struct Op {
        enum Kind : std::uint8_t { Fill, Plain, Turned } kind = Fill;
        const Bitmap* sprite = nullptr;
        std::uint64_t stamp = 0;     // the sprite's content
        Colour colour = 0;
        int x = 0, y = 0, w = 0, h = 0, angle = 0;
        Rect box;                    // every pixel it may change
        bool operator==(const Op& o) const;
        bool covers(const Rect& r) const;
    };
    void queue(const Op& op);
    void carryOut() const;
    void run(const Op& op, const Rect& clip) const;
    int w_, h_;
    mutable std::shared_ptr<Bitmap> bitmap_;
    mutable std::vector<Op> queued_, last_;
    mutable bool lastWhole_ = false;   // last_ describes every pixel
    mutable std::vector<Rect> changes_;
};

}  // namespace platform
