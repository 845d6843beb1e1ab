// The play surface and its named sprite list. Plain draws place a sprite by
// its top-left corner; rotated draws turn it about its centre by an angle in
// 1/256 of a turn, clockwise on screen, nearest-neighbour (no blur). Both skip
// colour-key pixels and clip however far outside the surface they land.
// Pixels are copied, not blended: sprites are opaque or keyed.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace platform {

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
    // Carried out when the next draw comes: an opaque sprite leaves out what
    // it covers, so a full background is not painted twice.
    void fill(Colour c);
    void draw(const Bitmap& sprite, int x, int y);
    void drawRotated(const Bitmap& sprite, int cx, int cy, int w, int h, int angle);
    Colour pixel(int x, int y) const;
    Bitmap& bitmap() { return pixels(); }
    const Bitmap& bitmap() const { return pixels(); }
    bool allocated() const { return bitmap_ != nullptr; }
private:
    Bitmap& pixels() const;      // allocates, and carries out a pending fill
    void fillArea(int x, int y, int w, int h) const;
    int w_, h_;
    mutable std::shared_ptr<Bitmap> bitmap_;
    mutable bool fillPending_ = false;
    Colour fillColour_ = 0;
};

}  // namespace platform
