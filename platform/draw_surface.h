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
    DrawSurface(int w, int h);
    int width() const;
    int height() const;
    void fill(Colour c);
    void draw(const Bitmap& sprite, int x, int y);
    void drawRotated(const Bitmap& sprite, int cx, int cy, int w, int h, int angle);
    Colour pixel(int x, int y) const;
    Bitmap& bitmap() { return *bitmap_; }
    const Bitmap& bitmap() const { return *bitmap_; }
private:
    std::shared_ptr<Bitmap> bitmap_;
};

}  // namespace platform
