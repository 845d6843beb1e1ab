/*
 * Supplies the path, text and pixel helpers that the play-field drawings and previews share. The
 * gradient fills keep the current path, so a caller can stroke the same outline next. mirrorX,
 * crop and quantise555 return new pictures, while the blits write into their destination.
 * blitKeyed and blitOpaque both go through blitClipped; it and blitRotated skip pixels that fall
 * off the destination, so a sprite may hang over an edge.
 */
#include "tools/make_media/field/kit.h"

#include <algorithm>
#include <cmath>

namespace field {

// Up to 1 the channels are multiplied; above 1 the excess is the share of white, so 1.25 goes a
// quarter of the way and 2 or more gives white. The white carries c's own alpha to keep the
// opacity unchanged.
Colour shade(Colour c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    const double t = std::min(1.0, f - 1);
    return mix(c, Colour{1, 1, 1, c.a}, t);
}

Canvas::Canvas(int width, int height) : kit::CanvasBase(width, height) {
    cairo_set_antialias(cr(), CAIRO_ANTIALIAS_BEST);
}

cairo_font_face_t* displayFont() {
    // Loaded on the first call and shared afterwards. Being a pointer, it has no destructor run at
    // exit.
    static const kit::Font* font = new kit::Font(kit::kDisplayFontPath);
    return font->face();
}

void verticalFill(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    verticalGradient(cr, y0, y1, top, bottom);
    cairo_fill_preserve(cr);
}

void outlinedText(cairo_t* cr, const std::string& s, double size, double cx, double baseline, Colour fill,
                  Colour fill2, double outline, Colour outlineColour) {
    cairo_save(cr);
    cairo_set_font_face(cr, displayFont());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Centres the ink, not the advance. With a width of 100, a bearing of 3 and cx 200, x is 147
    // and the ink runs from 150 to 250.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        // A stroke straddles its path, so double width puts the wanted outline outside; the fill
        // then covers the inner half.
        cairo_set_line_width(cr, outline * 2);
        setColour(cr, outlineColour);
        cairo_stroke_preserve(cr);
    }
    verticalGradient(cr, baseline + ext.y_bearing, baseline, fill, fill2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path Cairo would join the current point to the start of the arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

void radialFill(cairo_t* cr, double cx, double cy, double r, Colour light, Colour dark) {
    // The small bright circle sits up and to the left but wholly inside the outer one. The outer
    // radius is slightly over r, so the rim does not quite reach the dark colour.
    radialGradient(cr, cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05, light, dark);
    cairo_fill_preserve(cr);
}

media::Image mirrorX(const media::Image& img) {
    media::Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) std::copy_n(img.at(img.w - 1 - x, y), 4, out.at(x, y));
    return out;
}

media::Image crop(const media::Image& img, int x0, int y0, int w, int h) {
    // A new Image is all zeros, so source positions outside the picture, negative ones included,
    // stay transparent.
    media::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < img.w && sy < img.h) std::copy_n(img.at(sx, sy), 4, out.at(x, y));
        }
    return out;
}

media::Image quantise555(const media::Image& img) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    media::Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            std::uint8_t* q = out.at(x, y);
            // Threshold in 1/16 steps of one 5-bit level.
            const int t = bayer[y & 3][x & 3];
            for (int c = 0; c < 3; ++c) {
                // For 100 this is 194, level 12 with remainder 2. Only thresholds 0 and 1 are
                // below 2, so 2 pixels in 16 get level 13. A remainder of 0 never rounds up, which
                // keeps pure black and white exact.
                const int scaled = p[c] * 31 * 16 / 255;  // in 1/16 levels
                int level = scaled / 16 + ((scaled % 16) > t ? 1 : 0);
                level = std::min(level, 31);
                // Back to 8 bits with rounding: level 12 gives 99, 13 gives 107 and 31 gives 255.
                q[c] = std::uint8_t((level * 255 + 15) / 31);
            }
            q[3] = 255;
        }
    return out;
}

namespace {
bool isKey(const std::uint8_t* p, media::Rgb k) { return p[0] == k.r && p[1] == k.g && p[2] == k.b; }
}  // namespace

void blitClipped(media::Image& dst, const media::Image& src, int x, int y, int clipX, int clipY, int clipW,
                 int clipH, const media::Rgb* key) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < clipX || dy < clipY || dx >= clipX + clipW || dy >= clipY + clipH) continue;
            // The clip rectangle may itself reach past the destination, so both tests are needed.
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const std::uint8_t* p = src.at(sx, sy);
            if (key && isKey(p, *key)) continue;
            std::uint8_t* q = dst.at(dx, dy);
            // Source alpha is ignored and the result is opaque, so pictures should be flattened
            // before they come here.
            q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
        }
}

void blitKeyed(media::Image& dst, const media::Image& src, int x, int y, media::Rgb key) {
    blitClipped(dst, src, x, y, 0, 0, dst.w, dst.h, &key);
}

void blitOpaque(media::Image& dst, const media::Image& src, int x, int y) {
    blitClipped(dst, src, x, y, 0, 0, dst.w, dst.h, nullptr);
}

void blitRotated(media::Image& dst, const media::Image& src, double cx, double cy, int angle, media::Rgb key) {
    // The mask wraps any angle into one turn, negative ones too: -64 becomes 192.
    const double a = (angle & 255) * 2 * M_PI / 256;
    const double c = std::cos(a), s = std::sin(a);
    // Half the diagonal covers the sprite at every angle. Walking destination pixels and looking
    // each one up in the source leaves no holes.
    const int reach = int(std::ceil(std::hypot(src.w, src.h) / 2)) + 1;
    for (int dy = int(cy) - reach; dy <= int(cy) + reach; ++dy)
        for (int dx = int(cx) - reach; dx <= int(cx) + reach; ++dx) {
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const double rx = dx + 0.5 - cx, ry = dy + 0.5 - cy;
            // Inverse of a clockwise turn on screen (y down).
            const double ux = c * rx + s * ry + src.w / 2.0, uy = -s * rx + c * ry + src.h / 2.0;
            // floor, not a plain cast: a cast would turn -0.5 into 0 and smear the edge column
            // outwards.
            const int sx = int(std::floor(ux)), sy = int(std::floor(uy));
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            const std::uint8_t* p = src.at(sx, sy);
            if (isKey(p, key)) continue;
            std::uint8_t* q = dst.at(dx, dy);
            q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
        }
}

}  // namespace field
