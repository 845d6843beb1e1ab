/*
 * Draws the small images of the playing field, each on its own canvas, and returns them as one
 * list of names and images. Control starts in drawSprites, which calls a function for each kind of
 * sprite, with arguments for the variants, and adds the results in a fixed order. Most shapes are
 * vector paths in fixed coordinates for their canvas, while rails are filled in whole pixels so
 * that the mounts and the separate rail sprites share rows and colours. Path, source and line
 * width carry over between cairo calls, so the order of statements matters within a drawing.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/make_media/field/art.h"
#include "tools/make_media/field/kit.h"

namespace field {
namespace {

// Rails: a dark line with a light edge; the top bar is the same in six rows.
const Colour barRows[6] = {pal::ink, pal::woodLight, pal::woodLight, pal::wood, pal::woodDark, pal::ink};
// topBar takes either table as a bare pointer and reads six entries, so both must keep that
// length. The first table also colours the rail ends in the upper mounts.
const Colour barRows2[6] = {pal::ink, pal::cream, pal::cream, pal::woodLight, pal::wood, pal::ink};

// A rectangle one unit high on whole coordinates fills exact pixels, where a stroked line on the
// same coordinates would blur over two rows. x1 is exclusive. The current path must be empty, as
// anything left in it would be filled too.
void hline(cairo_t* cr, double x0, double x1, int row, Colour c) {
    cairo_rectangle(cr, x0, row, x1 - x0, 1);
    setColour(cr, c);
    cairo_fill(cr);
}

void vline(cairo_t* cr, int col, double y0, double y1, Colour c) {
    cairo_rectangle(cr, col, y0, 1, y1 - y0);
    setColour(cr, c);
    cairo_fill(cr);
}

// ---- corner mounts ------------------------------------------------------

void bastion(cairo_t* cr) {
    // Drawn for the upper left corner; corner mirrors it for the others. The ellipse is centred on
    // the origin, so a quarter of it shows. The beams start at -2, which puts the 4 px outline of
    // their outer sides just off the canvas.
    auto shape = [&] {
        cairo_new_path(cr);
        ellipse(cr, 0, 0, 60, 54);
        // Beams along both edges, tapering towards their tips.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -2, -2);
        cairo_line_to(cr, 90, -2);
        cairo_curve_to(cr, 94, -2, 94, 9, 89, 9);
        cairo_line_to(cr, 40, 15);
        cairo_line_to(cr, -2, 15);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -2, -2);
        cairo_line_to(cr, 15, -2);
        cairo_line_to(cr, 12, 58);
        cairo_curve_to(cr, 12, 63, 6, 65, 2, 64);
        cairo_line_to(cr, -2, 64);
        cairo_close_path(cr);
    };
    // One stroke goes round ellipse and beams together. The fills that follow hide its inner half
    // and the lines where the shapes overlap, so 2 px of ink remain round the joint silhouette.
    shape();
    cairo_set_line_width(cr, 4.0);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // Beams: wood.
    cairo_move_to(cr, -2, -2);
    // Both beams repeat the coordinates used in shape; if one copy changes without the other, the
    // ink no longer fits the wood.
    cairo_line_to(cr, 90, -2);
    cairo_curve_to(cr, 94, -2, 94, 9, 89, 9);
    cairo_line_to(cr, 40, 15);
    cairo_line_to(cr, -2, 15);
    cairo_close_path(cr);
    verticalFill(cr, 0, 14, pal::woodLight, pal::wood);
    cairo_new_path(cr);
    cairo_move_to(cr, -2, -2);
    cairo_line_to(cr, 15, -2);
    cairo_line_to(cr, 12, 58);
    cairo_curve_to(cr, 12, 63, 6, 65, 2, 64);
    cairo_line_to(cr, -2, 64);
    cairo_close_path(cr);
    verticalFill(cr, 0, 64, pal::woodLight, pal::wood);
    cairo_new_path(cr);
    // Grain on the beams.
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0x8a5a2b, 0.55));
    cairo_move_to(cr, 56, 4.5);
    cairo_line_to(cr, 86, 4.0);
    cairo_move_to(cr, 62, 8.0);
    cairo_line_to(cr, 80, 7.6);
    cairo_move_to(cr, 5, 50);
    cairo_line_to(cr, 5.5, 60);
    cairo_move_to(cr, 8.5, 46);
    cairo_line_to(cr, 8.5, 56);
    cairo_stroke(cr);
    // Stone bastion.
    cairo_new_path(cr);
    ellipse(cr, 0, 0, 60, 54);
    radialGradient(cr, 10, 10, 8, 0, 0, 60, Colour{0.96, 0.92, 0.82}, Colour{0.80, 0.73, 0.60});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Courses of blocks round the platform.
    cairo_set_line_width(cr, 1.1);
    setColour(cr, hex(0x8a6a48, 0.75));
    // This line is at five sixths of the outline (50 of 60, 45 of 54) and divides the stones into
    // two courses, which the 0.83 below refers to.
    ellipse(cr, 0, 0, 50, 45);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven joints share the visible quarter turn, from about 6.4 to 83.6 degrees. Even ones
        // cross the inner course and odd ones the outer, so the joints are staggered like masonry.
        const double a = (i + 0.5) * (M_PI / 2) / 7;
        const double r0 = i % 2 ? 0.83 : 0.7;
        const double r1 = i % 2 ? 1.0 : 0.83;
        cairo_move_to(cr, std::cos(a) * 60 * r0, std::sin(a) * 54 * r0);
        cairo_line_to(cr, std::cos(a) * 60 * r1, std::sin(a) * 54 * r1);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The clip used up the path, so the ellipse is built again. Stroking it after the restore
    // keeps the outer half of the outline.
    ellipse(cr, 0, 0, 60, 54);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // The round wooden deck the cannon stands on.
    circle(cr, 27.5, 27.5, 19.5);
    radialFill(cr, 27.5, 27.5, 19.5, pal::woodLight, pal::woodDark);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    circle(cr, 27.5, 27.5, 15.5);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, hex(0x6b4220, 0.7));
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // Four rivets on the diagonals, at radius 17.5, halfway between the deck's edge at 19.5
        // and the inner ring at 15.5.
        const double a = M_PI / 4 + i * M_PI / 2;
        circle(cr, 27.5 + std::cos(a) * 17.5, 27.5 + std::sin(a) * 17.5, 1.6);
        fillStroke(cr, pal::brass, 0.8);
    }
}

// Where a rail leaves the mount: a brass stud.
void stud(cairo_t* cr, double x, double y) {
    circle(cr, x, y, 3.2);
    radialFill(cr, x, y, 3.2, hex(0xfff0b0), pal::brass);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
}

media::Image corner(bool right, bool bottom) {
    // The four mounts come from one drawing: rail ends are placed for the wanted corner, then the
    // bastion is painted mirrored over them, then the studs on top.
    Canvas cv(101, 69);
    cairo_t* cr = cv.cr();
    // Rail ends first, in plain pixels, matching the rail sprites.
    if (!bottom)
        for (int r = 0; r < 6; ++r) hline(cr, 0, 101, r, barRows[r]);
    else {
        // The lower mounts carry the two rows of bottomLine, on the side facing the other mount.
        // The piece stops at x 40 or 61, where the bastion covers its end.
        hline(cr, right ? 0 : 40, right ? 61 : 101, 63, pal::woodLight);
        hline(cr, right ? 0 : 40, right ? 61 : 101, 64, pal::ink);
    }
    // The rail is not mirrored with the mount: on both sides ink is the left column and the light
    // edge the right one, as in sideRail, so one rail image matches either side.
    const int col = right ? 95 : 4;
    vline(cr, col, bottom ? 0 : 30, bottom ? 39 : 69, pal::ink);
    vline(cr, col + 1, bottom ? 0 : 30, bottom ? 39 : 69, pal::woodLight);
    cairo_save(cr);
    if (right) {
        // Maps x to 101 - x, and the block below maps y to 69 - y. In the lower right mount the
        // deck's centre moves from (27.5, 27.5) to (73.5, 41.5).
        cairo_translate(cr, 101, 0);
        cairo_scale(cr, -1, 1);
    }
    if (bottom) {
        cairo_translate(cr, 0, 69);
        cairo_scale(cr, 1, -1);
    }
    bastion(cr);
    cairo_restore(cr);
    // Studs where the rails meet the mount.
    stud(cr, right ? 95.5 : 5.5, bottom ? 4.5 : 64.5);
    // Studs are placed in plain canvas pixels, after the mirroring is undone. At the bottom, y 64
    // is the border between the two rail rows 63 and 64.
    stud(cr, right ? 6.5 : 94.5, bottom ? 64 : 4.5);
    return cv.image();
}

// ---- cannons ------------------------------------------------------------

media::Image cannon(double dx, double dy) {
    Canvas cv(35, 35);
    cairo_t* cr = cv.cr();
    // dx and dy give the aim with y pointing down, and their length does not matter. They must not
    // both be zero, or the division gives NaN and no usable position.
    const double len = std::hypot(dx, dy);
    dx /= len, dy /= len;
    // The body sits 4 px behind the centre to make room for the barrel. Measured along the aim,
    // the knob then ends about 16.7 px behind the middle and the muzzle about 14.8 px in front,
    // both inside the 17.5 available. An aim of (1, 1) puts the body at about (14.7, 14.7).
    const double cx = 17.5 - 4.0 * dx, cy = 17.5 - 4.0 * dy;
    // Round body with a shine that stays top-left whatever the aim.
    circle(cr, cx, cy, 9.6);
    radialFill(cr, cx, cy, 9.6, hex(0x7a8394), hex(0x1c1f26));
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    ellipse(cr, cx - 3.4, cy - 3.6, 2.4, 1.5);
    setColour(cr, hex(0xffffff, 0.55));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // From here the barrel points along +x, and atan2 turns it to the aim: (1, 1) gives 45
    // degrees, down to the right.
    cairo_rotate(cr, std::atan2(dy, dx));
    // Fuse knob at the back.
    circle(cr, -9.6, 0, 2.4);
    fillStroke(cr, pal::brass, 1.3);
    // Barrel over the body, flaring at the muzzle.
    cairo_new_path(cr);
    cairo_move_to(cr, -1, -4.0);
    cairo_line_to(cr, 12.5, -3.9);
    cairo_line_to(cr, 17.4, -5.6);
    cairo_line_to(cr, 17.4, 5.6);
    cairo_line_to(cr, 12.5, 3.9);
    cairo_line_to(cr, -1, 4.0);
    cairo_arc_negative(cr, -1, 0, 4.0, M_PI / 2, -M_PI / 2);
    cairo_close_path(cr);
    {
        // This gradient runs across the barrel in the turned frame, so unlike the shine on the
        // body it rotates with the aim.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -5.6, 0, 5.6);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.6, 0.68);
        cairo_pattern_add_color_stop_rgb(p, 0.4, 0.3, 0.33, 0.4);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.13, 0.17);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
    }
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // A shine along the barrel, then the brass ring at the muzzle.
    cairo_move_to(cr, 1.5, -2.2);
    cairo_line_to(cr, 11.5, -2.1);
    cairo_set_line_width(cr, 1.1);
    setColour(cr, hex(0xffffff, 0.35));
    cairo_stroke(cr);
    {
        const double rx = 12.6, hw = 5.6;
        // The ring spans x 12.6 to 17.0 and so lies over the flare, which begins at 12.5. The dark
        // mouth is painted after it, at the very end.
        roundRect(cr, rx, -hw, 4.4, 2 * hw, 1.3);
        verticalGradient(cr, -hw, hw, Colour{1.0, 0.93, 0.62}, Colour{0.72, 0.52, 0.14});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
    }
    ellipse(cr, 17.5, 0, 1.3, 4.0);
    setColour(cr, hex(0x120c08));
    cairo_fill(cr);
    cairo_restore(cr);
    return cv.image();
}

// ---- balls and clocks ---------------------------------------------------

// A beach ball whose segments meet at a pole off the centre, so a turn shows.
void beachBall(cairo_t* cr) {
    // The numbers assume a box of 20 by 20; ball scales the context to get other sizes. (px, py)
    // is the pole where the segments meet.
    const double cx = 10, cy = 10, r = 8.8, px = 7.4, py = 7.0;
    cairo_save(cr);
    circle(cr, cx, cy, r);
    cairo_clip(cr);
    const Colour segs[6] = {pal::tomato, pal::white, pal::sun, pal::white, pal::tomato, pal::white};
    for (int i = 0; i < 6; ++i) {
        const double a0 = i * M_PI / 3 + 0.3, a1 = a0 + M_PI / 3;
        cairo_new_path(cr);
        cairo_move_to(cr, px, py);
        // The corners lie 30 px from the pole, so the straight far side of a segment is still 26
        // px away. The farthest point of the ball is under 13 px from the pole, so the clip cuts
        // the segments and their far sides stay out of sight.
        cairo_line_to(cr, px + std::cos(a0) * 30, py + std::sin(a0) * 30);
        cairo_line_to(cr, px + std::cos(a1) * 30, py + std::sin(a1) * 30);
        cairo_close_path(cr);
        setColour(cr, segs[i]);
        cairo_fill(cr);
    }
    // Shade towards the lower right.
    radialGradient(cr, 7, 6, 2, cx, cy, r * 1.1, Colour{0, 0, 0, 0}, Colour{0.25, 0.05, 0.02, 0.35});
    cairo_paint(cr);
    cairo_restore(cr);
    circle(cr, px, py, 2.0);
    fillStroke(cr, pal::white, 0.9);
    ellipse(cr, 12.5, 5.2, 2.2, 1.2);
    setColour(cr, hex(0xffffff, 0.7));
    cairo_fill(cr);
    // Stroked after the clip is lifted, so the outline keeps its outer half and hides the cut ends
    // of the segments.
    circle(cr, cx, cy, r);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
}

media::Image ball(double scale) {
    // The product is truncated, so scale should give a whole size: 1.0 makes 20 px and 0.5 makes
    // 10. Outlines shrink with the rest, from 1.6 to 0.8 px in the small ball.
    const int size = int(20 * scale);
    Canvas cv(size, size);
    cairo_scale(cv.cr(), scale, scale);
    beachBall(cv.cr());
    return cv.image();
}

media::Image throwBall() {
    Canvas cv(16, 16);
    cairo_t* cr = cv.cr();
    circle(cr, 8, 8, 6.9);
    radialFill(cr, 8, 8, 6.9, hex(0xfff2a0), hex(0xf0b020));
    cairo_new_path(cr);
    cairo_save(cr);
    circle(cr, 8, 8, 6.9);
    cairo_clip(cr);
    // One curved stripe, off the centre.
    cairo_new_path(cr);
    // The stripe starts and ends at the canvas edges, outside the ball, so the clip gives it clean
    // round ends.
    cairo_move_to(cr, 0, 6.5);
    cairo_curve_to(cr, 5, 9.5, 10, 4, 16, 8.5);
    cairo_set_line_width(cr, 2.8);
    setColour(cr, pal::tomato);
    cairo_stroke(cr);
    cairo_restore(cr);
    ellipse(cr, 5.6, 4.6, 1.9, 1.1);
    setColour(cr, hex(0xffffff, 0.8));
    cairo_fill(cr);
    circle(cr, 8, 8, 6.9);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    return cv.image();
}

media::Image clockBonus(bool good) {
    Canvas cv(10, 10);
    cairo_t* cr = cv.cr();
    // Three discs laid over each other leave an ink edge of 0.7 px, a coloured ring of 1.3 px and
    // a face of radius 2.2. At 10 px across, the two kinds differ by colour alone.
    circle(cr, 5, 5, 4.2);
    setColour(cr, pal::ink);
    cairo_fill(cr);
    circle(cr, 5, 5, 3.5);
    setColour(cr, good ? hex(0x3fbf3a) : pal::tomato);
    cairo_fill(cr);
    circle(cr, 5, 5, 2.2);
    setColour(cr, good ? pal::white : hex(0x2b1d14));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, good ? pal::ink : hex(0xffd23f));
    // Both hands start in the centre and go into one path, pointing to twelve and to three.
    cairo_move_to(cr, 5, 5);
    cairo_line_to(cr, 5, 3.0);
    cairo_move_to(cr, 5, 5);
    cairo_line_to(cr, 6.6, 5);
    cairo_stroke(cr);
    return cv.image();
}

// ---- the figure ---------------------------------------------------------

enum class Pose { rest, throwing, holding };

void limb(cairo_t* cr, double x0, double y0, double x1, double y1, Colour c, double w) {
    // The same line is stroked twice, first in ink and 3 px wider, which leaves a border of 1.5 px
    // on each side. Later parts can cover the joints, so call order settles which limb lies in
    // front.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, w + 3);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, w);
    setColour(cr, c);
    cairo_stroke(cr);
}

void hand(cairo_t* cr, double x, double y) {
    circle(cr, x, y, 3.6);
    fillStroke(cr, pal::skin, 1.5);
}

media::Image kid(Pose pose) {
    // The three poses share legs, body and head, and differ in the right arm and the mouth. Parts
    // are painted from back to front, so moving a block changes what hides what.
    Canvas cv(45, 85);
    cairo_t* cr = cv.cr();
    // Legs and shoes.
    roundRect(cr, 12, 58, 8, 16, 2);
    fillStroke(cr, pal::navy, 1.6);
    roundRect(cr, 25, 58, 8, 16, 2);
    fillStroke(cr, pal::navy, 1.6);
    // The shoes are painted over the lower ends of the legs, as the shirt later covers the upper
    // ends.
    ellipse(cr, 15, 74, 6.5, 3.4);
    radialFill(cr, 15, 74, 6.5, hex(0xa8703a), hex(0x5a3a1c));
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    ellipse(cr, 30, 74, 6.5, 3.4);
    radialFill(cr, 30, 74, 6.5, hex(0xa8703a), hex(0x5a3a1c));
    cairo_stroke(cr);

    // Arms behind the body when they hang.
    const double shL = 12, shR = 33, shY = 41;
    // The left arm hangs in each pose. The right one is drawn here just for rest; the other poses
    // draw it after the shirt, so that it passes in front of the body.
    limb(cr, shL, shY, 6.5, 54, pal::tomato, 5.5);
    if (pose == Pose::rest) limb(cr, shR, shY, 38.5, 54, pal::tomato, 5.5);

    // Shirt and overalls.
    roundRect(cr, 9, 35, 27, 29, 9);
    verticalFill(cr, 35, 64, shade(pal::tomato, 1.12), shade(pal::tomato, 0.88));
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 45);
    cairo_line_to(cr, 31, 45);
    cairo_line_to(cr, 32.5, 60);
    cairo_curve_to(cr, 28, 64.5, 17, 64.5, 12.5, 60);
    cairo_close_path(cr);
    verticalFill(cr, 45, 64, shade(pal::navy, 1.25), pal::navy);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // The straps are thin limbs: 2 px of navy within 5 px of ink.
    limb(cr, 15, 45.5, 13.5, 37.5, pal::navy, 2.0);
    limb(cr, 30, 45.5, 31.5, 37.5, pal::navy, 2.0);
    circle(cr, 16.5, 47.5, 1.4);
    fillStroke(cr, pal::brass, 0.8);
    circle(cr, 28.5, 47.5, 1.4);
    fillStroke(cr, pal::brass, 0.8);
    // A yellow star on the bib pocket.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 3.6 and 1.6, which makes five tips.
        // Starting at -90 degrees puts the first at the top, (22.5, 50.4).
        const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? 1.6 : 3.6;
        const double x = 22.5 + std::cos(a) * rr, y = 54 + std::sin(a) * rr;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillStroke(cr, pal::sun, 0.8);

    // Hands come after the shirt and cover the ends of the sleeves.
    hand(cr, 6.5, 55);
    if (pose == Pose::rest) hand(cr, 38.5, 55);
    if (pose == Pose::throwing) {
        // The raised arm is drawn before the head, so the right ear and the side of the head
        // overlap it.
        limb(cr, shR, shY, 36.5, 8, pal::tomato, 5.5);
        hand(cr, 36.5, 6.5);
    }
    if (pose == Pose::holding) {
        limb(cr, shR, shY, 41, 44, pal::tomato, 5.5);
        hand(cr, 41.5, 44);
    }

    // Head.
    circle(cr, 9.6, 23, 3.2);
    fillStroke(cr, pal::skin, 1.5);
    circle(cr, 35.4, 23, 3.2);
    fillStroke(cr, pal::skin, 1.5);
    circle(cr, 22.5, 22, 13.3);
    radialFill(cr, 22.5, 22, 13.3, hex(0xffe6c8), hex(0xf5b985));
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // Cap.
    cairo_new_path(cr);
    // With y pointing down, going from 1.03 pi to 1.97 pi passes over the top of the head at y
    // 5.9. The curve then returns above the eyes, and the brim painted next covers that lower
    // edge.
    cairo_arc(cr, 22.5, 19.5, 13.6, M_PI * 1.03, M_PI * 1.97);
    cairo_curve_to(cr, 32, 15, 13, 15, 8.9, 18.8);
    cairo_close_path(cr);
    verticalFill(cr, 6, 19, shade(pal::orange, 1.2), pal::orange);
    cairo_set_line_width(cr, 1.7);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    ellipse(cr, 22.5, 17.6, 14.5, 2.9);
    fillStroke(cr, shade(pal::orange, 0.82), 1.5);
    circle(cr, 22.5, 6.5, 1.8);
    fillStroke(cr, pal::sun, 1.0);
    // Eyes looking up at the field.
    for (double ex : {17.6, 27.4}) {
        ellipse(cr, ex, 24.2, 3.3, 4.0);
        fillStroke(cr, pal::white, 1.2);
        // The pupil's centre lies 1.6 px above that of the white, which turns the gaze upwards.
        circle(cr, ex + 0.3, 22.6, 2.0);
        setColour(cr, pal::ink);
        cairo_fill(cr);
        circle(cr, ex + 0.9, 21.9, 0.7);
        setColour(cr, pal::white);
        cairo_fill(cr);
    }
    for (double ex : {13.8, 31.2}) {
        circle(cr, ex, 29.2, 2.2);
        setColour(cr, hex(0xff8a8a, 0.55));
        cairo_fill(cr);
    }
    if (pose == Pose::throwing) {
        ellipse(cr, 22.5, 30.6, 2.4, 2.2);
        fillStroke(cr, hex(0x8a2a1c), 1.2);
    } else {
        cairo_new_path(cr);
        // Angles from 0.18 pi to 0.82 pi lie below the centre, as y points down, so the line
        // curves into a smile. When throwing, an open mouth takes its place.
        cairo_arc(cr, 22.5, 28.0, 3.4, 0.18 * M_PI, 0.82 * M_PI);
        cairo_set_line_width(cr, 1.4);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
    }
    return cv.image();
}

media::Image plank() {
    Canvas cv(44, 11);
    cairo_t* cr = cv.cr();
    // The board leaves 1 px at each side for the outer half of its outline. The grain lines and
    // the nails stay inside it.
    roundRect(cr, 1, 1.2, 42, 8.8, 2.5);
    verticalFill(cr, 1, 10, pal::woodLight, pal::woodDark);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0x8a5a2b, 0.7));
    cairo_move_to(cr, 7, 4.2);
    cairo_line_to(cr, 25, 4.0);
    cairo_move_to(cr, 18, 7.0);
    cairo_line_to(cr, 37, 7.2);
    cairo_stroke(cr);
    for (double x : {4.5, 39.5}) {
        circle(cr, x, 5.6, 1.1);
        setColour(cr, hex(0x3a3f4a));
        cairo_fill(cr);
    }
    return cv.image();
}

// ---- the swatter --------------------------------------------------------

struct SwatterPose {
    // The head's size and height are given before tilting. swatterFrame fills the fields by
    // position, so their order matters.
    double headCy, headH, headW, tilt;  // tilt in radians, about the grip
    int streaks;                        // motion lines above the head
    bool impact, splat;
};

void swatter(cairo_t* cr, const SwatterPose& s) {
    const double gx = 19, gy = 63;
    const double hx = 16;
    cairo_save(cr);
    // Moves the grip to the origin, turns, and moves back. Streaks, handle and head below are
    // placed as if upright and are tilted together.
    cairo_translate(cr, gx, gy);
    cairo_rotate(cr, s.tilt);
    cairo_translate(cr, -gx, -gy);
    const double top = s.headCy - s.headH / 2, bottom = s.headCy + s.headH / 2;
    if (s.streaks > 0) {
        cairo_set_line_width(cr, 1.4);
        for (int i = 0; i < s.streaks; ++i) {
            const double y = top - 3 - i * 3.5;
            // Streaks that would touch the top edge are left out, so the count is an upper limit.
            // In frame 4 the head's top is at 5.44: the first streak lands at 2.44, the second
            // would be at -1.06 and ends the loop.
            if (y < 1) break;
            cairo_move_to(cr, hx - s.headW * 0.35 + i * 2, y);
            cairo_line_to(cr, hx + s.headW * 0.35 - i * 2, y);
        }
        setColour(cr, hex(0xfff6e0, 0.95));
        cairo_stroke_preserve(cr);
        cairo_new_path(cr);
    }
    // Handle.
    cairo_move_to(cr, gx + 0.5, gy + 5);
    // The handle goes 1 px short of the head's lower edge and is painted first, so the rim covers
    // the joint.
    cairo_line_to(cr, hx + 0.5, bottom - 1);
    cairo_set_line_width(cr, 4.4);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_move_to(cr, gx + 0.5, gy + 5);
    cairo_line_to(cr, hx + 0.5, bottom - 1);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, pal::cream);
    cairo_stroke(cr);
    // Head: a rim round a mesh with real holes.
    const double x0 = hx - s.headW / 2;
    // The corner radius may not exceed half the height. The flat head of the impact frames, 9 px
    // high, gets 4.5 instead of 6.
    roundRect(cr, x0, top, s.headW, s.headH, std::min(6.0, s.headH / 2));
    cairo_set_line_width(cr, 4.6);
    setColour(cr, pal::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.4);
    setColour(cr, pal::orange);
    // Ink of 4.6 px under orange of 2.4 px leaves 1.1 px of border on each side. The path is kept
    // because the clip for the mesh needs it.
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.3);
    setColour(cr, shade(pal::orange, 0.9));
    const double stepX = 3.6;
    // The number of rows follows the height, then the spacing is stretched to divide it evenly. A
    // height of 30 gives 7 rows 3.75 px apart; the lower limit of 1 keeps a cross line in a very
    // flat head.
    const int rows = std::max(1, int(std::lround(s.headH / 3.6)) - 1);
    const double stepY = s.headH / (rows + 1);
    for (double x = x0 + stepX; x < x0 + s.headW - 1; x += stepX) {
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, bottom);
    }
    // The margin of 0.5 stops a line from being drawn on the lower rim, where the step after the
    // last row lands, give or take rounding.
    for (double y = top + stepY; y < bottom - 0.5; y += stepY) {
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x0 + s.headW, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    // What follows ignores the tilt. The fist still fits, since it sits on the pivot, and the
    // impact frames, which use the rays, have no tilt.
    cairo_restore(cr);
    // The fist round the grip.
    roundRect(cr, gx - 3.8, gy - 3.5, 7.6, 7.2, 3);
    fillStroke(cr, pal::skin, 1.4);
    if (s.impact) {
        cairo_set_line_width(cr, 1.6);
        setColour(cr, pal::sun);
        const double cy = s.headCy;
        // The angles form three mirrored pairs, four rays above and two below, with none straight
        // up or down. Following an ellipse a little larger than the head, a ray starts near the
        // rim and grows 3.5 px outwards.
        for (const double a : {-2.7, -2.2, -0.94, -0.44, 2.6, 0.54}) {
            cairo_move_to(cr, hx + std::cos(a) * (s.headW / 2 - 1), cy + std::sin(a) * (s.headH / 2 + 1.5));
            cairo_line_to(cr, hx + std::cos(a) * (s.headW / 2 + 2.5), cy + std::sin(a) * (s.headH / 2 + 5));
        }
        cairo_stroke(cr);
    }
    if (s.splat) {
        cairo_new_path(cr);
        const double sx = 24.0, sy = 6.0;
        for (int i = 0; i < 16; ++i) {
            // Sixteen points alternate between radius 5.6 and 2.6 and make a burst with eight
            // tips, in the upper right corner.
            const double a = -M_PI / 2 + i * M_PI / 8, rr = i % 2 ? 2.6 : 5.6;
            const double x = sx + std::cos(a) * rr, y = sy + std::sin(a) * rr;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        fillStroke(cr, pal::sun, 1.3);
        circle(cr, 5.5, 3.5, 1.5);
        fillStroke(cr, pal::white, 0.9);
    }
}

media::Image swatterFrame(int f) {
    // Maps a frame number to a pose: 0 is upright at rest, 1 to 4 tip over, 5 to 8 hold the impact
    // and 9 upwards show the result. Within the last two groups the images are identical, so the
    // picture stands still there.
    SwatterPose s{17, 30, 24, 0, 0, false, false};
    if (f >= 1 && f <= 4) {
        // Tipping forward: the head flattens and sinks towards the table.
        // Tipping forward, away from the figure: the head foreshortens.
        const double t = f / 5.0;
        // At frame 4, t is 0.8 and the head is 15.1 px high, 26 wide and centred on y 13. The
        // impact pose carries on from there with 9, 27 and 10.5.
        s.headH = 30 * (1 - 0.62 * t);
        s.headW = 24 + 2.5 * t;
        s.headCy = 17 - 5 * t;
        s.streaks = f;
    } else if (f >= 5 && f <= 8) {
        s = {10.5, 9, 27, 0, 0, true, false};
    } else if (f >= 9) {
        // A turn of -0.1 radians about the grip moves the head's centre left from x 16 to about
        // 11.4, which makes room for the burst at x 24.
        s = {17, 22, 24, -0.1, 0, false, true};
    }
    Canvas cv(30, 70);
    swatter(cv.cr(), s);
    return cv.image();
}

// ---- pause sign ---------------------------------------------------------

media::Image pauseSign() {
    Canvas cv(68, 17);
    cairo_t* cr = cv.cr();
    outlinedText(cr, "PAUSE", 15.5, 34, 14.2, pal::white, pal::sun, 1.6);
    return cv.image();
}

// ---- rails --------------------------------------------------------------

media::Image sideRail() {
    // The columns have to match those drawn in corner, in colour and in order, or the rail shows a
    // break at the mount.
    Canvas cv(2, 244);
    vline(cv.cr(), 0, 0, 244, pal::ink);
    vline(cv.cr(), 1, 0, 244, pal::woodLight);
    return cv.image();
}

media::Image bottomLine() {
    Canvas cv(370, 2);
    // The same two rows appear as 63 and 64 in the lower mounts.
    hline(cv.cr(), 0, 370, 0, pal::woodLight);
    hline(cv.cr(), 0, 370, 1, pal::ink);
    return cv.image();
}

// Only the last six rows of the top bars show above the field.
media::Image topBar(int w, int h, const Colour* rows, bool fillHidden) {
    // h must be at least 6. An 11 px bar has five rows above the visible part; they are painted
    // dark or, without fillHidden, left as the canvas came.
    Canvas cv(w, h);
    if (fillHidden)
        for (int r = 0; r < h - 6; ++r) hline(cv.cr(), 0, w, r, pal::woodDark);
    for (int r = 0; r < 6; ++r) hline(cv.cr(), 0, w, h - 6 + r, rows[r]);
    return cv.image();
}

}  // namespace

// Facing left: head on the left, wings on the back. Pose 1 (up) to 6 (down).
void drawFly(cairo_t* cr, int wingPose) {
    // Steps of 18 degrees take the wing from -78, almost straight up, to +12, slightly below
    // level. Zero points right, which is towards the tail.
    const double angle = (-78 + (wingPose - 1) * 18.0) * M_PI / 180;
    const double bx = 12.2, by = 9.0;
    auto wing = [&](double a, double len, Colour c) {
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, a);
        // The wing lies along +x from its root at (bx, by). It starts 0.05 len behind the root and
        // ends at 1.05 len, so it stays attached at any angle.
        ellipse(cr, len * 0.5, 0, len * 0.55, 2.3);
        cairo_restore(cr);
        fillStroke(cr, c, 1.1);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 1.5, -0.3);
        cairo_line_to(cr, len * 0.8, -0.6);
        cairo_restore(cr);
        cairo_set_line_width(cr, 0.8);
        setColour(cr, hex(0xffffff, 0.9));
        cairo_stroke(cr);
    };
    // The far wing is shorter, 20 degrees further forward, and painted before the body, which
    // hides its root. The near wing is painted last, on top of the body.
    wing(angle - 0.35, 7.6, hex(0xb4dcf5));
    // Legs.
    cairo_set_line_width(cr, 1.0);
    setColour(cr, pal::ink);
    cairo_move_to(cr, 8.5, 15);
    cairo_line_to(cr, 7.5, 18.5);
    cairo_move_to(cr, 11.5, 16);
    cairo_line_to(cr, 11.5, 19);
    cairo_move_to(cr, 14.5, 15.5);
    cairo_line_to(cr, 15.5, 18.5);
    cairo_stroke(cr);
    // Body and head.
    ellipse(cr, 12.5, 12.5, 5.8, 4.6);
    radialFill(cr, 12.5, 12.5, 5.8, hex(0x5a6478), hex(0x1c2030));
    cairo_set_line_width(cr, 1.3);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0x8a94a8, 0.8));
    cairo_move_to(cr, 13.5, 8.6);
    cairo_curve_to(cr, 12.2, 11, 12.2, 14, 13.5, 16.6);
    cairo_move_to(cr, 16.0, 9.3);
    cairo_curve_to(cr, 15.0, 11.5, 15.0, 13.5, 16.0, 15.8);
    cairo_stroke(cr);
    circle(cr, 6.4, 11.2, 4.4);
    radialFill(cr, 6.4, 11.2, 4.4, hex(0x626c82), hex(0x252a3a));
    cairo_set_line_width(cr, 1.3);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    for (const double ex : {3.9, 7.4}) {
        circle(cr, ex, 9.6, 2.2);
        fillStroke(cr, pal::white, 0.8);
        // Pupils sit 0.6 px left of the middle, so the fly looks the way it is heading.
        circle(cr, ex - 0.6, 9.9, 1.05);
        setColour(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 4.6, 12.6, 1.6, 0.2 * M_PI, 0.9 * M_PI);
    cairo_set_line_width(cr, 0.9);
    setColour(cr, hex(0xfff6e0));
    cairo_stroke(cr);
    wing(angle, 8.4, pal::wing);
}

std::vector<Named> drawSprites() {
    // Names are the keys by which the images are found in the result, and numbered series are
    // built by appending a plain decimal, so renaming or renumbering changes what the caller
    // receives.
    std::vector<Named> out;
    auto add = [&](std::string name, media::Image img) { out.push_back({std::move(name), std::move(img)}); };
    add("leftup", corner(false, false));
    add("rightup", corner(true, false));
    add("leftdown", corner(false, true));
    add("rightdown", corner(true, true));
    add("cara1", sideRail());
    add("cara2", bottomLine());
    add("koule", ball(1.0));
    add("koulicka", ball(0.5));
    add("ploska1", kid(Pose::rest));
    add("ploska2", kid(Pose::throwing));
    add("mic", throwBall());
    add("prkno", plank());
    // The four aims are the diagonals: down right, down left, up left and up right. From the
    // corners in that same order, clockwise from the upper left, each points into the field.
    add("delo", cannon(1, 1));
    add("delo2", cannon(-1, 1));
    add("delo3", cannon(-1, -1));
    add("delo4", cannon(1, -1));
    add("caraup", topBar(369, 11, barRows, true));
    // Indexed by pose number from 1, so the six drawings are made once and then copied for the
    // frames.
    media::Image wings[7];
    for (int p = 1; p <= 6; ++p) {
        Canvas cv(20, 20);
        drawFly(cv.cr(), p);
        wings[p] = cv.image();
    }
    for (int n = 1; n <= 11; ++n) {
        // Poses run 1 to 6 and back from 6 to 2: frame 7 gives 6 and frame 11 gives 2. Pose 1 is
        // left out at the end, so repeating the eleven frames does not show it twice in a row.
        const int pose = n <= 6 ? n : 13 - n;
        add("moucha" + std::to_string(n), wings[pose]);
        add("mouchab" + std::to_string(n), mirrorX(wings[pose]));
    }
    add("hodiny0", clockBonus(true));
    add("hodiny1", clockBonus(false));
    add("pauze", pauseSign());
    add("caraup2", topBar(367, 16, barRows2, false));
    // These calls repeat earlier ones under other names and give the same pixels, as nothing in
    // the drawings is random.
    add("cara12", sideRail());
    add("cara22", bottomLine());
    add("ploska21", kid(Pose::rest));
    add("ploska22", kid(Pose::holding));
    for (int f = 0; f <= 12; ++f) add("placacka" + std::to_string(f), swatterFrame(f));
    return out;
}

}  // namespace field
