#include "tools/make_media/screens/draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace screens {

Colour hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Font::Font(const std::string& path) {
    if (FT_Init_FreeType(&lib_) != 0) throw std::runtime_error("FreeType init failed");
    if (FT_New_Face(lib_, path.c_str(), 0, &ft_) != 0) throw std::runtime_error("cannot load font " + path);
    face_ = cairo_ft_font_face_create_for_ft_face(ft_, 0);
}

Font::~Font() {
    cairo_font_face_destroy(face_);
    FT_Done_Face(ft_);
    FT_Done_FreeType(lib_);
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

media::Image Canvas::image() const {
    cairo_surface_flush(surface_);
    return media::fromCairoArgb32(cairo_image_surface_get_data(surface_), w_, h_, cairo_image_surface_get_stride(surface_));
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

void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    setColour(cr, line);
    cairo_stroke(cr);
}

void paintImage(cairo_t* cr, const media::Image& img, double x, double y) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < img.h; ++yy) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(yy) * stride);
        for (int xx = 0; xx < img.w; ++xx) {
            const std::uint8_t* p = img.at(xx, yy);
            const unsigned a = p[3];
            const unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[xx] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

media::Image crop(const media::Image& img, int x, int y, int w, int h) {
    media::Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const int sx = std::clamp(x + xx, 0, img.w - 1), sy = std::clamp(y + yy, 0, img.h - 1);
            std::copy_n(img.at(sx, sy), 4, out.at(xx, yy));
        }
    return out;
}

media::Image desaturate(const media::Image& img, double keep, double brightness) {
    media::Image out = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            std::uint8_t* p = out.at(x, y);
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            for (int c = 0; c < 3; ++c) {
                const double v = (l + (p[c] - l) * keep) * brightness;
                p[c] = std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    return out;
}

media::Image opaque(const media::Image& img, media::Rgb bg) { return media::flattenOver(img, bg); }

namespace {
void useFont(cairo_t* cr, const Font& font, double size) {
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, size);
}
}  // namespace

TextBox measure(cairo_t* cr, const Font& font, const std::string& text, double size) {
    cairo_save(cr);
    useFont(cr, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    return {e.x_bearing, e.y_bearing, e.width, e.height};
}

void drawText(cairo_t* cr, const Font& font, const std::string& text, double x, double baseline, const TextStyle& st) {
    cairo_save(cr);
    useFont(cr, font, st.size);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.glow > 0) {
        // A soft halo from wide faint strokes down to narrow stronger ones.
        const int steps = 6;
        for (int i = steps; i >= 1; --i) {
            Colour c = st.glowColour;
            c.a = st.glowColour.a * 0.22;
            setColour(cr, c);
            cairo_set_line_width(cr, st.outline + st.glow * 2 * i / steps);
            cairo_stroke_preserve(cr);
        }
    }
    if (st.outline > 0) {
        setColour(cr, st.outlineColour);
        cairo_set_line_width(cr, st.outline * 2);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawTextCentred(cairo_t* cr, const Font& font, const std::string& text, double cx, double baseline, const TextStyle& st) {
    const TextBox b = measure(cr, font, text, st.size);
    drawText(cr, font, text, cx - b.w / 2 - b.x, baseline, st);
}

void drawTextInBox(cairo_t* cr, const Font& font, const std::string& text, double x, double y, double w, double h,
                   const TextStyle& st) {
    const TextBox b = measure(cr, font, text, st.size);
    drawText(cr, font, text, x + (w - b.w) / 2 - b.x, y + (h - b.h) / 2 - b.y, st);
}

double fitSize(cairo_t* cr, const Font& font, const std::string& text, double w, double h, double maxSize) {
    const TextBox b = measure(cr, font, text, 100);
    return std::min({maxSize, 100 * w / b.w, 100 * h / b.h});
}

}  // namespace screens
