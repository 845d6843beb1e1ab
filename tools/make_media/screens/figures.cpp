/*
 * Paints cartoon figures and two full scenes with cairo, back to front, so the order of the calls
 * decides what hides what. Figures with a size argument scale their shapes by it, while their
 * outline widths are clamped to a narrow range. The scenes take horizontal positions from w and
 * figure sizes from h, and put the single figures on top of a painted background. The current path
 * is not covered by cairo_save, so a shape has to use up its path or the next one has to start
 * afresh.
 */
#include "tools/make_media/screens/figures.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {
// Outline width for a radius: 10 gives 1.6, anything below 7.5 gets 1.2 and anything above about
// 15.6 gets 2.5.
double line(double r) { return std::clamp(r * 0.16, 1.2, 2.5); }
}  // namespace

void drawFly(cairo_t* cr, double cx, double cy, double r, double tilt) {
    const double lw = line(r);
    cairo_save(cr);
    // From here on the origin is the middle of the body and the axes turn with tilt, so the
    // offsets below are plain multiples of r.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    // Wings behind the body.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // Multiplying by side mirrors both the offset and the lean of the wing. The inner save and
        // restore keep the second wing from starting in the frame of the first.
        cairo_translate(cr, side * r * 0.55, -r * 0.75);
        cairo_rotate(cr, side * 0.55);
        ellipse(cr, 0, -r * 0.45, r * 0.55, r * 0.95);
        fillStroke(cr, hex(0xe6f6ff, 0.92), lw);
        cairo_set_line_width(cr, lw * 0.5);
        setColour(cr, hex(0x9ccbe6));
        cairo_move_to(cr, 0, r * 0.3);
        cairo_line_to(cr, 0, -r * 1.1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Legs.
    cairo_set_line_width(cr, lw);
    setColour(cr, pal::ink);
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 2; ++k) {
            // Legs start inside the body, which is painted later and hides their inner ends. For k
            // = 1 the right leg runs from (0.5r, 0.7r) to (1.15r, 1.15r).
            cairo_move_to(cr, side * r * 0.5, r * (0.45 + 0.25 * k));
            cairo_line_to(cr, side * r * (1.05 + 0.1 * k), r * (0.8 + 0.35 * k));
            cairo_stroke(cr);
        }
    }
    // Body.
    ellipse(cr, 0, 0, r, r * 0.92);
    {
        radialGradient(cr, -r * 0.35, -r * 0.4, r * 0.1, 0, 0, r * 1.1,
                       Colour{0.42, 0.44, 0.62}, Colour{0.16, 0.16, 0.27});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, lw);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
    }
    // Big friendly eyes.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = side * r * 0.38, ey = -r * 0.22;
        ellipse(cr, ex, ey, r * 0.36, r * 0.42);
        fillStroke(cr, pal::white, lw * 0.8);
        // The offsets of pupil and highlight are not multiplied by side, so both eyes look the
        // same way instead of mirroring each other.
        ellipse(cr, ex + r * 0.08, ey + r * 0.06, r * 0.17, r * 0.21);
        setColour(cr, pal::ink);
        cairo_fill(cr);
        ellipse(cr, ex + r * 0.14, ey - r * 0.02, r * 0.06, r * 0.06);
        setColour(cr, pal::white);
        cairo_fill(cr);
    }
    // Smile and cheeks.
    cairo_set_line_width(cr, lw * 0.9);
    setColour(cr, pal::white);
    cairo_new_path(cr);
    // With y pointing down, the angles from 0.35 to pi - 0.35 pass through the bottom of the
    // circle, which makes the arc a smile.
    cairo_arc(cr, 0, r * 0.3, r * 0.28, 0.35, M_PI - 0.35);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cr, side * r * 0.62, r * 0.35, r * 0.13, r * 0.08);
        setColour(cr, hex(0xff8a8a, 0.7));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Paints disc, band, rim and highlight in that order. The clip is undone inside, but line width
// and source colour stay changed for the caller.
void drawBall(cairo_t* cr, double cx, double cy, double r) {
    const double lw = line(r);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle sits up and left of the centre, so the palest stop looks like the lit side
    // and the darkest one falls on the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.62, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.91, 0.33, 0.24);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.22, 0.16);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can go before the fill.
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    // A band round the ball so it reads as a toy ball.
    cairo_save(cr);
    // The band reaches 1.1r to each side and would stick out of the ball without this clip. The
    // restore below has to lift it before the rim is stroked, or the outer half of that line would
    // be cut away.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    ellipse(cr, cx, cy + r * 0.05, r * 1.1, r * 0.28);
    setColour(cr, hex(0xffd23f, 0.95));
    cairo_fill(cr);
    cairo_restore(cr);
    // The band replaced the path, so the circle is built again; stroked now, it covers the ends of
    // the band.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, lw);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    ellipse(cr, cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.14);
    setColour(cr, hex(0xffffff, 0.8));
    cairo_fill(cr);
}

void drawSun(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_set_line_width(cr, line(r));
    for (int i = 0; i < 12; ++i) {
        // Rays stand 30 degrees apart, each a triangle with its base at 1.15r, just clear of the
        // disc, and its tip at 1.6r.
        const double a = i * M_PI / 6;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::cos(a - 0.12) * r * 1.15, cy + std::sin(a - 0.12) * r * 1.15);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.6, cy + std::sin(a) * r * 1.6);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * r * 1.15, cy + std::sin(a + 0.12) * r * 1.15);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffb52e), line(r) * 0.8);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r, Colour{1, 0.95, 0.6}, Colour{1, 0.82, 0.25});
    cairo_fill_preserve(cr);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawCloud(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_new_path(cr);
    const double bumps[][3] = {{-1.0, 0.15, 0.55}, {-0.45, -0.2, 0.7}, {0.25, -0.3, 0.8}, {0.95, 0.05, 0.6}, {0.0, 0.25, 0.6}};
    for (auto& b : bumps) {
        // Without a new sub-path, cairo would join each circle to the next with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + b[0] * s, cy + b[1] * s, b[2] * s, 0, 2 * M_PI);
    }
    // The white fill comes after the stroke and hides its inner half and the arcs within the
    // cloud, leaving one outer contour. Doubling makes up for the hidden half: s = 20 strokes 3.2
    // and shows 1.6.
    cairo_set_line_width(cr, std::clamp(s * 0.08, 1.2, 2.5) * 2);
    setColour(cr, pal::ink);
    cairo_stroke_preserve(cr);
    setColour(cr, pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawClock(cairo_t* cr, double cx, double cy, double r, bool green) {
    const double lw = std::clamp(r * 0.2, 1.0, 2.2);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The flag changes just this colour; the white disc that follows leaves a ring about a third
    // of the radius wide.
    fillStroke(cr, green ? hex(0x6cc04a) : hex(0xe8553d), lw);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * M_PI);
    setColour(cr, pal::white);
    cairo_fill(cr);
    cairo_set_line_width(cr, lw * 0.8);
    setColour(cr, pal::ink);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.38, cy + r * 0.1);
    cairo_stroke(cr);
}

void drawThrower(cairo_t* cr, double cx, double baseY, double s) {
    const double lw = std::clamp(s * 0.09, 1.2, 2.4);
    cairo_save(cr);
    cairo_set_line_width(cr, lw);
    // Body: a round orange jumper.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.55, baseY);
    // Both control points lie 0.7s above the base, so the curve peaks at three quarters of that,
    // 0.525s, where the head painted later overlaps it.
    cairo_curve_to(cr, cx - s * 0.6, baseY - s * 0.7, cx + s * 0.6, baseY - s * 0.7, cx + s * 0.55, baseY);
    cairo_close_path(cr);
    fillStroke(cr, pal::orange, lw);
    // Raised arm with the ball.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + s * 0.3, baseY - s * 0.45);
    cairo_line_to(cr, cx + s * 0.55, baseY - s * 1.05);
    // The arm is one line stroked twice, wide in ink and then narrower by lw on each side in
    // orange. At s = 40 the widths are 8 and 3.2; s has to be above 12 for orange to remain.
    cairo_set_line_width(cr, s * 0.2);
    setColour(cr, pal::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.2 - lw * 2);
    setColour(cr, pal::orange);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx + s * 0.57, baseY - s * 1.18, s * 0.16, 0, 2 * M_PI);
    fillStroke(cr, pal::sun, lw);
    // Head with a navy cap.
    cairo_new_path(cr);
    cairo_arc(cr, cx, baseY - s * 0.75, s * 0.3, 0, 2 * M_PI);
    fillStroke(cr, hex(0xf7c9a0), lw);
    cairo_new_path(cr);
    // Angles from pi to two pi run over the top of the head, and closing the path adds the
    // straight lower edge of the cap.
    cairo_arc(cr, cx, baseY - s * 0.78, s * 0.31, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillStroke(cr, pal::navy, lw);
    cairo_restore(cr);
}

void drawSwatter(cairo_t* cr, double cx, double cy, double s, double angle) {
    const double lw = std::clamp(s * 0.06, 1.2, 2.4);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Handle.
    cairo_new_path(cr);
    roundRect(cr, -s * 0.08, s * 0.45, s * 0.16, s * 1.3, s * 0.07);
    fillStroke(cr, pal::wood, lw);
    // Head with its mesh.
    cairo_new_path(cr);
    roundRect(cr, -s * 0.45, -s * 0.5, s * 0.9, s * 1.0, s * 0.2);
    // The outline serves the fill, the mesh clip and the rim, but each of them uses up the current
    // path. The copy belongs to this function and must be destroyed after its last use.
    cairo_path_t* head = cairo_copy_path(cr);
    setColour(cr, pal::tomato);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, head);
    cairo_clip(cr);
    cairo_set_line_width(cr, lw * 0.6);
    setColour(cr, hex(0xb83a26));
    // The grid overshoots the head, which ends 0.45s and 0.5s from the centre, and the clip trims
    // it. The step scales with s, so s must be above zero for the loop to advance.
    for (double t = -s; t <= s; t += s * 0.16) {
        cairo_move_to(cr, t, -s);
        cairo_line_to(cr, t, s);
        cairo_move_to(cr, -s, t);
        cairo_line_to(cr, s, t);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_append_path(cr, head);
    cairo_set_line_width(cr, lw);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_path_destroy(head);
    cairo_restore(cr);
}

void drawNote(cairo_t* cr, double x, double y, double s, Colour fill) {
    // Two beamed quavers, (x, y) the top-left of the beam.
    const double lw = std::clamp(s * 0.1, 1.0, 2.0);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + s * 0.1);
    cairo_line_to(cr, x + s * 0.8, y - s * 0.05);
    cairo_line_to(cr, x + s * 0.8, y + s * 0.75);
    // There is no new sub-path here, so a short line ties this note head to its stem; the other
    // head below starts its own.
    cairo_arc(cr, x + s * 0.65, y + s * 0.78, s * 0.17, 0, 2 * M_PI);
    cairo_move_to(cr, x + s * 0.8, y + s * 0.15);
    cairo_line_to(cr, x, y + s * 0.3);
    cairo_line_to(cr, x, y + s * 0.9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - s * 0.15, y + s * 0.93, s * 0.17, 0, 2 * M_PI);
    // Stroking one path wide in ink and then thin in the fill colour leaves an ink edge of 0.9 lw
    // on each side: s = 15 gives widths of 3.9 and 1.2.
    cairo_set_line_width(cr, lw * 2.6);
    setColour(cr, pal::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, lw * 0.8);
    setColour(cr, fill);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawTrail(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_save(cr);
    const double dash[] = {4, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, hex(0x2b1d14, 0.45));
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    // The middle point serves as both control points, so it pulls the curve without lying on it:
    // (0, 0), (8, 8), (16, 0) passes through (8, 6) halfway.
    cairo_curve_to(cr, x1, y1, x1, y1, x2, y2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Nothing here clips to w by h, and the outer peaks run past the sides, the right one to 1.16w.
// The surface edge or a clip set by the caller has to trim them.
void drawMountainScene(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(cr, 0, h * 0.7, pal::skyTop, pal::skyLow);
    cairo_fill(cr);
    drawSun(cr, w * 0.86, h * 0.16, h * 0.08);
    drawCloud(cr, w * 0.2, h * 0.15, h * 0.07);
    // Far and near mountains with snow caps.
    const double peaks[][3] = {{0.18, 0.34, 0.36}, {0.52, 0.24, 0.42}, {0.86, 0.38, 0.3}};
    for (auto& p : peaks) {
        const double px = w * p[0], py = h * p[1], half = w * p[2];
        cairo_new_path(cr);
        cairo_move_to(cr, px - half, h * 0.78);
        cairo_line_to(cr, px, py);
        cairo_line_to(cr, px + half, h * 0.78);
        cairo_close_path(cr);
        verticalGradient(cr, py, h * 0.78, hex(0x8e9cc4), hex(0x5b6a9a));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.6);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
        const double cap = 0.26;
        cairo_new_path(cr);
        // The same fraction of half width and of height keeps both outer corners on the slopes.
        // For the middle peak at 800 by 400 they are about (329, 152) and (503, 152), below a
        // summit at (416, 96). The three points after them make the ragged lower edge.
        cairo_move_to(cr, px - half * cap, py + (h * 0.78 - py) * cap);
        cairo_line_to(cr, px, py);
        cairo_line_to(cr, px + half * cap, py + (h * 0.78 - py) * cap);
        cairo_line_to(cr, px + half * cap * 0.4, py + (h * 0.78 - py) * cap * 0.75);
        cairo_line_to(cr, px, py + (h * 0.78 - py) * cap * 1.05);
        cairo_line_to(cr, px - half * cap * 0.45, py + (h * 0.78 - py) * cap * 0.8);
        cairo_close_path(cr);
        fillStroke(cr, pal::white, 1.2);
    }
    // Meadow.
    cairo_new_path(cr);
    // The shape extends 5 units past the sides and the bottom, so the outline shows just along the
    // top of the meadow.
    cairo_move_to(cr, -5, h * 0.8);
    cairo_curve_to(cr, w * 0.3, h * 0.72, w * 0.7, h * 0.84, w + 5, h * 0.76);
    cairo_line_to(cr, w + 5, h + 5);
    cairo_line_to(cr, -5, h + 5);
    cairo_close_path(cr);
    verticalGradient(cr, h * 0.72, h, pal::grass, pal::grassDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    drawBall(cr, w * 0.36, h * 0.4, h * 0.13);
    drawFly(cr, w * 0.62, h * 0.5, h * 0.055, 0.3);
    drawFly(cr, w * 0.78, h * 0.36, h * 0.05, -0.2);
    drawFly(cr, w * 0.15, h * 0.55, h * 0.05, 0.15);
    drawTrail(cr, w * 0.5, h * 0.98, w * 0.44, h * 0.75, w * 0.38, h * 0.56);
    // The base lies 2 units below the picture, which keeps the bottom outline of the body out of
    // sight.
    drawThrower(cr, w * 0.52, h + 2, h * 0.26);
    cairo_restore(cr);
}

void drawTableScene(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    // Table top in planks.
    const int planks = 5;
    for (int i = 0; i < planks; ++i) {
        const double y0 = h * i / planks, y1 = h * (i + 1) / planks;
        cairo_rectangle(cr, 0, y0, w, y1 - y0);
        const Colour a = (i % 2) ? pal::woodLight : mix(pal::woodLight, pal::wood, 0.4);
        verticalGradient(cr, y0, y1, a, mix(a, pal::wood, 0.5));
        cairo_fill(cr);
        // Grain.
        cairo_set_line_width(cr, 1);
        setColour(cr, hex(0x8a5a2b, 0.35));
        for (int k = 0; k < 3; ++k) {
            const double yy = y0 + (y1 - y0) * (0.25 + 0.25 * k);
            cairo_move_to(cr, 0, yy);
            // Short segments of 8 units approximate a wave about 126 units long and 1.5 high.
            // Adding i and k to the phase keeps the lines from running in step.
            for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, yy + std::sin(x * 0.05 + i * 1.7 + k) * 1.5);
            cairo_stroke(cr);
        }
        cairo_set_line_width(cr, 1.6);
        setColour(cr, pal::woodDark);
        // The next plank is filled from y1 down and covers the lower half of this seam, so about
        // 0.8 of its 1.6 stays visible.
        cairo_move_to(cr, 0, y1);
        cairo_line_to(cr, w, y1);
        cairo_stroke(cr);
    }
    // A plate with a crumb of cake the flies are after.
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.3, h * 0.35, h * 0.17, 0, 2 * M_PI);
    fillStroke(cr, pal::white, 1.8);
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.3, h * 0.35, h * 0.12, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xb0c4d8));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.26, h * 0.4);
    cairo_line_to(cr, w * 0.34, h * 0.4);
    cairo_line_to(cr, w * 0.32, h * 0.29);
    cairo_close_path(cr);
    fillStroke(cr, pal::sun, 1.4);
    drawFly(cr, w * 0.62, h * 0.3, h * 0.055, 0.4);
    drawFly(cr, w * 0.2, h * 0.72, h * 0.055, -0.3);
    drawFly(cr, w * 0.78, h * 0.62, h * 0.055, 0.1);
    drawFly(cr, w * 0.45, h * 0.62, h * 0.05, -0.6);
    // Comes after the flies, so it covers whatever part of them it overlaps.
    drawSwatter(cr, w * 0.74, h * 0.5, h * 0.22, 0.5);
    cairo_restore(cr);
}

}  // namespace screens
