/*
 * Wraps Cairo and FreeType objects in owning classes and adds small path, colour and image helpers
 * that work on a caller's Cairo context. Font and CanvasBase hold their handles for their whole
 * life and release them in the destructor. Shape helpers add to the current path, gradient helpers
 * replace the current source, and a later fill or stroke uses both. Pixels enter through
 * toSurface, which premultiplies them, and leave through CanvasBase::image as straight RGBA.
 */
#include "tools/make_media/common/draw_kit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace kit {

// Takes 0xRRGGBB and scales each byte to 0..1: 0xff8000 gives 1.0, about 0.502 and 0.
Colour hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Linear in all four channels, alpha included; t = 0 gives a and t = 1 gives b. t is not clamped.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Font::Font(const std::string& path) {
    if (FT_Init_FreeType(&lib_) != 0) throw std::runtime_error("FreeType init failed");
    if (FT_New_Face(lib_, path.c_str(), 0, &ft_) != 0) throw std::runtime_error("cannot load font " + path);
    // The Cairo face only borrows ft_, so the Font must outlive everything that draws with face().
    face_ = cairo_ft_font_face_create_for_ft_face(ft_, 0);
}

// Releases in reverse order of creation, as the Cairo face refers to ft_ and ft_ belongs to lib_.
Font::~Font() {
    cairo_font_face_destroy(face_);
    FT_Done_Face(ft_);
    FT_Done_FreeType(lib_);
}

CanvasBase::CanvasBase(int width, int height)
    : w_(width), h_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

CanvasBase::~CanvasBase() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

media::Image CanvasBase::image() const {
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface_);
    return media::fromCairoArgb32(cairo_image_surface_get_data(surface_), w_, h_,
                                  cairo_image_surface_get_stride(surface_));
}

cairo_surface_t* toSurface(const media::Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < img.h; ++yy) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(yy) * stride);
        for (int xx = 0; xx < img.w; ++xx) {
            const std::uint8_t* p = img.at(xx, yy);
            const unsigned a = p[3];
            // Cairo expects colour already multiplied by alpha; adding 127 rounds to nearest. A
            // channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            const unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[xx] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells Cairo that the pixels were changed behind its back, so that it does not use stale
    // copies.
    cairo_surface_mark_dirty(s);
    return s;
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 40 by 10 box with radius 8 gets radius 5 and
    // rounded ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to wherever the path last
    // stood. The arcs themselves are joined by lines, which form the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scaling does not, so a later stroke has an even width
    // all round. Both radii must be nonzero for the scaling to be invertible.
    cairo_restore(cr);
}

void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line) {
    setColour(cr, fill);
    // Keeps the path for the stroke, which is drawn second so that its inner half covers the edge
    // of the fill.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    setColour(cr, line);
    cairo_stroke(cr);
}

namespace {
// Takes over the caller's reference to the pattern, so callers can pass a newly created one
// directly.
void useGradient(cairo_t* cr, cairo_pattern_t* p, Colour from, Colour to) {
    cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);  // the source keeps its own reference
}
}  // namespace

void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    useGradient(cr, cairo_pattern_create_linear(0, y0, 0, y1), top, bottom);
}

void radialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, Colour inner,
                    Colour outer) {
    useGradient(cr, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), inner, outer);
}

void paintImage(cairo_t* cr, const media::Image& img, double x, double y) {
    cairo_surface_t* s = toSurface(img);
    // The save and restore bring back the caller's source after the image has replaced it.
    cairo_save(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

double Lcg::next() {
    // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus.
    s_ = s_ * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in such a generator, and divides the remaining
    // 24 by 2^24, so the result stays below 1.
    return (s_ >> 8) / 16777216.0;
}

}  // namespace kit
