#include "tools/make_media/field/kit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace field {

Colour hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour shade(Colour c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    const double t = std::min(1.0, f - 1);
    return mix(c, Colour{1, 1, 1, c.a}, t);
}

Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

media::Image Canvas::image() const {
    cairo_surface_flush(surface_);
    return media::fromCairoArgb32(cairo_image_surface_get_data(surface_), w_, h_,
                                  cairo_image_surface_get_stride(surface_));
}

namespace {
struct FontHolder {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    FontHolder() {
        const char* path = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType would not start");
        if (FT_New_Face(lib, path, 0, &face) != 0) throw std::runtime_error(std::string("cannot load ") + path);
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
};
}  // namespace

cairo_font_face_t* displayFont() {
    static FontHolder holder;  // lives until exit: Cairo may cache the face
    return holder.cairoFace;
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    setColour(cr, line);
    cairo_stroke(cr);
}

void verticalFill(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void paintImage(cairo_t* cr, const media::Image& img, double x, double y) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < img.h; ++yy)
        for (int xx = 0; xx < img.w; ++xx) {
            const std::uint8_t* p = img.at(xx, yy);
            const unsigned a = p[3];
            const std::uint32_t v = (a << 24) | (((p[0] * a + 127) / 255) << 16) | (((p[1] * a + 127) / 255) << 8) |
                                    ((p[2] * a + 127) / 255);
            *reinterpret_cast<std::uint32_t*>(data + yy * stride + xx * 4) = v;
        }
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void outlinedText(cairo_t* cr, const std::string& s, double size, double cx, double baseline, Colour fill,
                  Colour fill2, double outline, Colour outlineColour) {
    cairo_save(cr);
    cairo_set_font_face(cr, displayFont());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    const double x = cx - ext.width / 2 - ext.x_bearing;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        cairo_set_line_width(cr, outline * 2);
        setColour(cr, outlineColour);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline + ext.y_bearing, 0, baseline);
    cairo_pattern_add_color_stop_rgba(p, 0, fill.r, fill.g, fill.b, fill.a);
    cairo_pattern_add_color_stop_rgba(p, 1, fill2.r, fill2.g, fill2.b, fill2.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

void radialFill(cairo_t* cr, double cx, double cy, double r, Colour light, Colour dark) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, light.a);
    cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, dark.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

double Lcg::next() {
    s_ = s_ * 1664525u + 1013904223u;
    return (s_ >> 8) / 16777216.0;
}

media::Image mirrorX(const media::Image& img) {
    media::Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) std::copy_n(img.at(img.w - 1 - x, y), 4, out.at(x, y));
    return out;
}

media::Image crop(const media::Image& img, int x0, int y0, int w, int h) {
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
                const int scaled = p[c] * 31 * 16 / 255;  // in 1/16 levels
                int level = scaled / 16 + ((scaled % 16) > t ? 1 : 0);
                level = std::min(level, 31);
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
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const std::uint8_t* p = src.at(sx, sy);
            if (key && isKey(p, *key)) continue;
            std::uint8_t* q = dst.at(dx, dy);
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
    const double a = (angle & 255) * 2 * M_PI / 256;
    const double c = std::cos(a), s = std::sin(a);
    const int reach = int(std::ceil(std::hypot(src.w, src.h) / 2)) + 1;
    for (int dy = int(cy) - reach; dy <= int(cy) + reach; ++dy)
        for (int dx = int(cx) - reach; dx <= int(cx) + reach; ++dx) {
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const double rx = dx + 0.5 - cx, ry = dy + 0.5 - cy;
            // Inverse of a clockwise turn on screen (y down).
            const double ux = c * rx + s * ry + src.w / 2.0, uy = -s * rx + c * ry + src.h / 2.0;
            const int sx = int(std::floor(ux)), sy = int(std::floor(uy));
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            const std::uint8_t* p = src.at(sx, sy);
            if (isKey(p, key)) continue;
            std::uint8_t* q = dst.at(dx, dy);
            q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
        }
}

}  // namespace field
