/*
 * Draws the score and time plaques and the four small icons as straight RGBA pictures. drawPlaques
 * cuts a piece of a finished background for each plaque and paints the panel over it, so the
 * backgrounds have to exist first. Each icon gets a canvas of its own and leaves the area outside
 * its shape transparent for the caller to key. Drawing order is layering here: later shapes cover
 * earlier ones, and a path kept by a fill is reused by the stroke that follows.
 */
#include <cmath>

#include "tools/make_media/field/art.h"
#include "tools/make_media/field/kit.h"

namespace field {
namespace {

// The window colour has two uses: it fills the number window and it backs any part of a plaque
// that lies outside the field picture.
struct PlaqueStyle {
    Colour top, bottom, rim, window, windowLine;
};

const PlaqueStyle navyPlaque{hex(0x2d4494), hex(0x17234f), pal::woodLight, hex(0x0c1330), hex(0x3a55a8)};
const PlaqueStyle woodPlaque{hex(0x7a4e28), hex(0x4a2c14), pal::cream, hex(0x24150a), hex(0x9a6a3a)};

// A plaque drawn over the piece of field it covers, so its rounded corners
// sit on the field rather than on a black box. (vx, vy, vw, vh) is the part
// of the picture that its panel shows.
media::Image plaque(const media::Image& field, int fx, int fy, int w, int h, int vx, int vy, int vw, int vh,
                    const PlaqueStyle& st) {
    Canvas cv(w, h);
    cairo_t* cr = cv.cr();
    cairo_rectangle(cr, 0, 0, w, h);
    // crop leaves pixels beyond the field transparent, so this fill shows through there. time2
    // takes 139 rows from row 332 of a 465-row picture, so its last 6 rows keep this colour.
    setColour(cr, st.window);
    cairo_fill(cr);
    paintImage(cr, crop(field, fx, fy, w, h), 0, 0);
    const double x = vx + 1.5, y = vy + 5.5, pw = vw - 3, ph = vh - 7.5;
    // Three overlapping shapes make a soft shadow centred 1.5 px right of and 2.5 px below the
    // panel. Each is half a pixel larger on every side than the one after it; where all three
    // overlap the cover is 1 - 0.84^3, about 41 percent.
    for (int i = 3; i >= 1; --i) {
        roundRect(cr, x + 1.5 - i * 0.5, y + 2.5 - i * 0.5, pw + i, ph + i, 13 + i * 0.5);
        setColour(cr, hex(0x1a0e06, 0.16));
        cairo_fill(cr);
    }
    roundRect(cr, x, y, pw, ph, 13);
    verticalFill(cr, y, y + ph, st.top, st.bottom);
    // The wide dark stroke goes first and the 1.8 px rim over its middle, which leaves 1.3 px of
    // ink on either side of the rim.
    cairo_set_line_width(cr, 4.4);
    setColour(cr, pal::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, st.rim);
    cairo_stroke(cr);
    // A gloss on the upper half.
    cairo_save(cr);
    roundRect(cr, x + 3, y + 3, pw - 6, 14, 10);
    verticalGradient(cr, y + 3, y + 17, Colour{1, 1, 1, 0.22}, Colour{1, 1, 1, 0});
    cairo_fill(cr);
    cairo_restore(cr);
    // The dark window the white numbers are written into.
    roundRect(cr, vx + 7, vy + 38, vw - 14, vh - 44, 8);
    // In a 73 px panel the window covers rows 38 to 67. label() in main.cpp starts its number box
    // at row 40, so the two have to move together.
    setColour(cr, st.window);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, st.windowLine);
    cairo_stroke(cr);
    return cv.image();
}

void star(cairo_t* cr, double cx, double cy, double ro, double ri) {
    cairo_new_path(cr);
    // Ten corners 36 degrees apart, starting straight up: even ones lie on the outer radius, odd
    // ones on the inner. The path is left current for the caller to fill and stroke.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? ri : ro;
        const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

media::Image starIcon() {
    Canvas cv(36, 35);
    cairo_t* cr = cv.cr();
    star(cr, 18, 19, 16.2, 7.6);
    cairo_pattern_t* p = cairo_pattern_create_radial(15, 13, 2, 18, 19, 17);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.97, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 1, 0.82, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.55, 0.05);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go as soon as the source is
    // set.
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 2.2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    for (const double ex : {15.0, 21.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, ex, 18.5, 1.5, 0, 2 * M_PI);
        setColour(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down, so this arc is the lower part of the
    // circle and reads as a smile.
    cairo_arc(cr, 18, 21.5, 2.8, 0.15 * M_PI, 0.85 * M_PI);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    return cv.image();
}

media::Image clockIcon() {
    Canvas cv(36, 35);
    cairo_t* cr = cv.cr();
    const double cx = 18, cy = 19.5;
    // Feet and bells behind the body.
    cairo_set_line_width(cr, 3.2);
    setColour(cr, pal::ink);
    cairo_move_to(cr, 10.5, 28.5);
    cairo_line_to(cr, 8.5, 32.5);
    cairo_move_to(cr, 25.5, 28.5);
    cairo_line_to(cr, 27.5, 32.5);
    cairo_stroke(cr);
    for (const double bx : {9.5, 26.5}) {
        cairo_new_path(cr);
        cairo_arc(cr, bx, 8.5, 5.2, 0, 2 * M_PI);
        radialFill(cr, bx, 8.5, 5.2, hex(0xffe07a), hex(0xd99a1a));
        cairo_set_line_width(cr, 1.8);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 12.8, 0, 2 * M_PI);
    radialFill(cr, cx, cy, 12.8, hex(0xff8a70), hex(0xc63a26));
    cairo_set_line_width(cr, 2.0);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 9.4, 0, 2 * M_PI);
    fillStroke(cr, pal::cream, 1.3);
    cairo_set_line_width(cr, 1.3);
    setColour(cr, pal::navy);
    for (int i = 0; i < 12; i += 3) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * 7.4, cy + std::sin(a) * 7.4);
        cairo_line_to(cr, cx + std::cos(a) * 8.6, cy + std::sin(a) * 8.6);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.9);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - 6.6);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 4.6, cy + 2.2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 1.4, 0, 2 * M_PI);
    setColour(cr, pal::tomato);
    cairo_fill(cr);
    return cv.image();
}

media::Image flyIcon() {
    Canvas cv(36, 35);
    cairo_t* cr = cv.cr();
    // Translating before scaling keeps the offset in canvas pixels; the other way round it would
    // grow by 1.68 too.
    cairo_translate(cr, 1.5, 0.5);
    cairo_scale(cr, 1.68, 1.68);
    drawFly(cr, 2);
    return cv.image();
}

media::Image menuIcon() {
    Canvas cv(13, 15);
    cairo_t* cr = cv.cr();
    roundRect(cr, 2.6, 6.5, 8.0, 7.6, 0.8);
    fillStroke(cr, pal::cream, 1.2);
    cairo_rectangle(cr, 5.6, 9.6, 2.2, 4.5);
    setColour(cr, pal::woodDark);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0.9, 7.6);
    cairo_line_to(cr, 6.6, 1.4);
    cairo_line_to(cr, 12.3, 7.6);
    cairo_close_path(cr);
    // Painted last so that the roof, whose base is at 7.6, hides the top edge of the walls at 6.5.
    fillStroke(cr, pal::tomato, 1.2);
    return cv.image();
}

}  // namespace

Plaques drawPlaques(const media::Image& mountains, const media::Image& table) {
    Plaques p;
    // Panel places in field-picture pixels: the pictures start 8 px left of
    // and above the play surface.
    p.score1 = plaque(mountains, 8, 390, 99, 73, 0, 0, 99, 73, navyPlaque);
    p.time1 = plaque(mountains, 477, 390, 96, 73, 0, 0, 96, 73, navyPlaque);
    // The table plaques are larger than their panels. The cut starts at (0, 332) and the visible
    // part at (8, 58) inside it, which is field pixel (8, 390), the same place as score1.
    p.time2 = plaque(table, 0, 332, 168, 139, 8, 58, 99, 73, woodPlaque);
    p.count2 = plaque(table, 420, 326, 168, 139, 57, 64, 99, 73, woodPlaque);
    return p;
}

Icons drawIcons() { return {starIcon(), clockIcon(), flyIcon(), menuIcon()}; }

}  // namespace field
