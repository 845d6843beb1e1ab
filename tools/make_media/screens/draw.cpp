/*
 * Prepares pixels and lettering for the screen pictures. The image filters work pixel by pixel,
 * and text is turned into glyph paths that can be stroked and filled in layers. Centring and
 * fitting first measure the ink box, then derive the pen position or size from it. Font changes
 * stay inside a save and restore pair, so callers keep their own settings.
 */
#include "tools/make_media/screens/draw.h"

#include <algorithm>
#include <cmath>

namespace screens {

Canvas::Canvas(int width, int height) : kit::CanvasBase(width, height) {
    cairo_set_antialias(cr(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // Unsnapped metrics grow in proportion to the size, which fitSize relies on when it scales
    // from one measurement.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr(), fo);
    cairo_font_options_destroy(fo);
}

media::Image crop(const media::Image& img, int x, int y, int w, int h) {
    media::Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Reads outside the source repeat its border pixels: with x = -2, output columns 0, 1
            // and 2 all show source column 0.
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
                // Moves each channel towards the grey level l: (200, 100, 50) has l = 124.2, so
                // keep 0.5 at brightness 1 gives (162, 112, 87).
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
        // Passes pile up towards the letters, where the glow is densest; glow 6 without outline
        // gives widths 12, 10, 8, 6, 4 and 2.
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
    // b.y is negative for ink above the baseline: with y 0, h 40, b.y -14 and b.h 18 the baseline
    // lands at 25 and the ink spans 11 to 29.
    drawText(cr, font, text, x + (w - b.w) / 2 - b.x, y + (h - b.h) / 2 - b.y, st);
}

double fitSize(cairo_t* cr, const Font& font, const std::string& text, double w, double h, double maxSize) {
    // Ink of 250 by 80 here and a box of 100 by 40 allow size 40 by width and 50 by height, so 40
    // wins.
    const TextBox b = measure(cr, font, text, 100);
    return std::min({maxSize, 100 * w / b.w, 100 * h / b.h});
}

}  // namespace screens
