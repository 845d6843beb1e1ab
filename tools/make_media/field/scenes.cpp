/*
 * Paints two full-screen backdrops with cairo, a mountain meadow and a wooden table top, each on
 * its own canvas. Both work back to front: large gradient areas first, then details that cover
 * them, then the rim from frameBand, and last the conversion by quantise555. The helpers share the
 * cairo context, whose current path, source and line width carry over from one call to the next,
 * so the order of calls decides both what hides what and what a stroke or fill picks up. Scattered
 * details take their places from an Lcg with a constant seed in each scene.
 */
#include <cmath>
#include <vector>

#include "tools/make_media/field/art.h"
#include "tools/make_media/field/kit.h"

namespace field {
namespace {

// Many positions below are plain pixel numbers chosen for this size, such as the last table seam
// at 465, which equals H. Changing W or H means going through those as well.
constexpr int W = 585, H = 465;

struct Pt {
    double x, y;
};

// Leaves a closed outline as the current path and paints nothing, so the caller can fill, stroke
// or clip it. The list must hold at least one point, since pts[0] is read unchecked.
void polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

// The 8-px band left, top and right is the rim of the screen round the field;
// a soft shadow under it makes the field sit a little deeper.
void frameBand(cairo_t* cr) {
    const double in = 8;
    struct Edge {
        double x0, y0, x1, y1;
    };
    // Each gradient runs 12 px inwards from the band's inner edge, on the right from x 577 to 565.
    // Cairo extends the end colours of a gradient by default, so filling the whole screen adds
    // nothing past those 12 px, and the full 0.38 outside them is covered by the band painted
    // next.
    for (const Edge e : {Edge{in, 0, in + 12, 0}, Edge{0, in, 0, in + 12}, Edge{W - in, 0, W - in - 12, 0}}) {
        cairo_pattern_t* p = cairo_pattern_create_linear(e.x0, e.y0, e.x1, e.y1);
        cairo_pattern_add_color_stop_rgba(p, 0, pal::ink.r, pal::ink.g, pal::ink.b, 0.38);
        cairo_pattern_add_color_stop_rgba(p, 1, pal::ink.r, pal::ink.g, pal::ink.b, 0);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_save(cr);
    // Even-odd leaves the difference of the two rectangles as the clip. The inner one reaches
    // below the canvas, which keeps the band open at the bottom.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_rectangle(cr, in, in, W - 2 * in, H + 20);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    verticalGradient(cr, 0, H, Colour{0.36, 0.23, 0.13}, Colour{0.25, 0.16, 0.09});
    cairo_fill(cr);
    // A light bevel line along the outer part and a dark lip at the inner edge.
    cairo_set_line_width(cr, 1.4);
    setColour(cr, shade(pal::woodDark, 1.18));
    // The bottom side of this rectangle, like that of the next one, falls below the canvas, so
    // just the left, top and right sides show.
    cairo_rectangle(cr, 2.7, 2.7, W - 5.4, H + 20);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, pal::ink);
    // Centred on 7 and 2 px wide, the lip covers 6 to 8 and ends flush with the clip. Centred on 8
    // it would lose its inner half.
    cairo_rectangle(cr, in - 1, in - 1, W - 2 * in + 2, H + 20);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void cloud(cairo_t* cr, double cx, double cy, double s) {
    const Pt puffs[] = {{-1.0, 0.25}, {-0.45, -0.2}, {0.15, -0.42}, {0.7, -0.1}, {1.05, 0.28}, {0.0, 0.3}};
    const double rads[] = {0.42, 0.55, 0.62, 0.5, 0.36, 0.5};
    auto path = [&] {
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            // Without a new sub-path cairo_arc would join the end of the previous disc to the
            // start of this one with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + puffs[i].x * s, cy + puffs[i].y * s, rads[i] * s, 0, 2 * M_PI);
        }
    };
    // The outline goes first: the white fill then hides its inner half and the arcs inside the
    // cloud, leaving about 1.5 px of blue round the joint silhouette.
    path();
    cairo_set_line_width(cr, 3.0);
    setColour(cr, hex(0x9ccbe8));
    cairo_stroke(cr);
    path();
    setColour(cr, pal::white);
    cairo_fill(cr);
    // A soft blue belly under the puffs.
    cairo_save(cr);
    path();
    cairo_clip(cr);
    // The tint is full at cy + 0.8 s, the lowest point of the puffs (0.3 + 0.5). With cy 62 and s
    // 30 it fades in from y 56 to 86.
    verticalGradient(cr, cy - 0.2 * s, cy + 0.8 * s, Colour{0.78, 0.88, 0.96, 0}, Colour{0.78, 0.88, 0.96, 1});
    cairo_paint(cr);
    cairo_restore(cr);
}

// Needs an empty current path, or the first arc would be joined to the old point by a line. Glow,
// rays and disc follow in that order, so the disc covers the middle of the glow.
void sun(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r * 2.6, 0, 2 * M_PI);
    radialGradient(cr, cx, cy, r * 0.8, cx, cy, r * 2.6, Colour{1, 0.96, 0.75, 0.75}, Colour{1, 0.96, 0.75, 0});
    cairo_fill(cr);
    cairo_set_line_width(cr, 3.2);
    setColour(cr, hex(0xffc21f, 0.85));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6 + 0.12;
        cairo_move_to(cr, cx + std::cos(a) * r * 1.3, cy + std::sin(a) * r * 1.3);
        // Rays begin at 1.3 r, which leaves a gap round the disc, and end at 1.7 r or 1.55 r by
        // turns. For r 19 that is from 24.7 to 32.3 or about 29.5.
        cairo_line_to(cr, cx + std::cos(a) * r * (i % 2 ? 1.55 : 1.7), cy + std::sin(a) * r * (i % 2 ? 1.55 : 1.7));
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r, Colour{1, 0.97, 0.72}, Colour{1, 0.8, 0.2});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, hex(0xd98c1a));
    cairo_stroke(cr);
}

// A mountain range: peaks and valleys alternate; each peak gets a shaded
// right face and a cap of snow.
void range(cairo_t* cr, const std::vector<Pt>& ridge, double base, Colour body, Colour shadow, Colour line) {
    // The ridge must not be empty, has to begin in a valley and must alternate, because odd
    // indices are taken as peaks. It needs an odd number of points for the last peak to have a
    // valley on its right; a peak at the very end gets neither shadow nor snow.
    std::vector<Pt> outline = ridge;
    outline.push_back({ridge.back().x, base});
    outline.push_back({ridge.front().x, base});
    polygon(cr, outline);
    cairo_save(cr);
    setColour(cr, body);
    cairo_fill_preserve(cr);
    // The clip trims the shaded face of the last peak, which goes 10 px past its valley at the
    // base, and the half of the snow's outline that falls above the ridge.
    cairo_clip(cr);
    for (std::size_t i = 1; i + 1 < ridge.size(); i += 2) {
        const Pt top = ridge[i], right = ridge[i + 1], left = ridge[i - 1];
        polygon(cr, {top, right, {right.x + 10, base}, {top.x + (right.x - top.x) * 0.15, base}});
        setColour(cr, shadow);
        cairo_fill(cr);
        // Snow: down each slope by a share of its drop, with a wavy hem.
        const double f = 0.36;
        // For the peak (262, 128) with valleys (202, 212) and (318, 206), the snow ends at about
        // (240.4, 158.2) on the left and (282.2, 156.1) on the right.
        const Pt l{top.x + (left.x - top.x) * f, top.y + (left.y - top.y) * f};
        const Pt r{top.x + (right.x - top.x) * f, top.y + (right.y - top.y) * f};
        std::vector<Pt> snow{top, r};
        const int n = 4;
        for (int k = 1; k < n; ++k) {
            const double t = double(k) / n;
            const double x = r.x + (l.x - r.x) * t, y = r.y + (l.y - r.y) * t;
            // The hem points divide the line from r to l into quarters and are shifted by 7, -1
            // and 7 px, which gives two tongues of snow.
            snow.push_back({x, y + (k % 2 ? 7 : -1)});
        }
        snow.push_back(l);
        polygon(cr, snow);
        setColour(cr, pal::white);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        setColour(cr, hex(0xb9c6e4));
        cairo_stroke(cr);
        polygon(cr, {top, r, {r.x - (r.x - top.x) * 0.35, r.y + 2}, {top.x + 2, top.y + (r.y - top.y) * 0.9}});
        setColour(cr, hex(0xdde6f7));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Stroked after the clip is lifted, so the line keeps its full width, and as an open path, so
    // the base gets none. The hills painted later hide the base.
    cairo_move_to(cr, ridge[0].x, ridge[0].y);
    for (std::size_t i = 1; i < ridge.size(); ++i) cairo_line_to(cr, ridge[i].x, ridge[i].y);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, line);
    cairo_stroke(cr);
}

void hillBand(cairo_t* cr, double y, double amp, double period, double phase, Colour top, Colour bottom,
              Colour line) {
    // Fills from a wavy crest to below the canvas, so a later band hides the lower part of an
    // earlier one. The crest strays from y by at most 1.45 amp. The period divides x inside the
    // sine, so the wave itself is 2 pi times as long: 70 gives about 440 px.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, H + 10);
    for (int x = -10; x <= W + 10; x += 3)
        cairo_line_to(cr, x, y + amp * std::sin(x / period + phase) + amp * 0.45 * std::sin(x / (period * 0.47) + phase * 2.1));
    cairo_line_to(cr, W + 10, H + 10);
    cairo_close_path(cr);
    verticalFill(cr, y - amp, y + 80, top, bottom);
    cairo_new_path(cr);
    for (int x = -10; x <= W + 10; x += 3) {
        // The crest is built again as an open path, because stroking the filled shape would take
        // in its sides too. The formula must stay equal to the one above, or the line leaves the
        // edge of the fill.
        const double yy = y + amp * std::sin(x / period + phase) + amp * 0.45 * std::sin(x / (period * 0.47) + phase * 2.1);
        if (x == -10)
            cairo_move_to(cr, x, yy);
        else
            cairo_line_to(cr, x, yy);
    }
    cairo_set_line_width(cr, 1.6);
    setColour(cr, line);
    cairo_stroke(cr);
}

void tree(cairo_t* cr, double x, double y, double s) {
    // The trunk spans y - 4s to y + 6s and the crown comes down to y - 3s, so the crown, painted
    // second, hides the top of the trunk. The foot stands 6s below the y passed in.
    cairo_rectangle(cr, x - 2 * s, y - 4 * s, 4 * s, 10 * s);
    fillStroke(cr, pal::woodDark, 1.4);
    cairo_new_path(cr);
    cairo_arc(cr, x, y - 12 * s, 9 * s, 0, 2 * M_PI);
    radialGradient(cr, x - 3 * s, y - 16 * s, s, x, y - 12 * s, 9 * s,
                   Colour{0.55, 0.82, 0.38}, Colour{0.25, 0.56, 0.18});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
}

void flower(cairo_t* cr, double x, double y, Colour petal) {
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        cairo_new_path(cr);
        // Petals sit 72 degrees apart and reach 3.9 px from the middle; the disc painted last
        // hides the place where they meet.
        cairo_arc(cr, x + std::cos(a) * 2.2, y + std::sin(a) * 2.2, 1.7, 0, 2 * M_PI);
        setColour(cr, petal);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 1.3, 0, 2 * M_PI);
    setColour(cr, pal::sun);
    cairo_fill(cr);
}

void tuft(cairo_t* cr, double x, double y, double s, Colour c) {
    cairo_set_line_width(cr, 1.3);
    setColour(cr, c);
    // All three blades meet at the root (x, y). They are stroked as one path, so a
    // half-transparent colour does not add up where they touch.
    cairo_move_to(cr, x - 3 * s, y - 5 * s);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + 0.5 * s, y - 7 * s);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 3.5 * s, y - 4.5 * s);
    cairo_stroke(cr);
}

}  // namespace

media::Image drawMountains() {
    Canvas cv(W, H);
    cairo_t* cr = cv.cr();
    cairo_rectangle(cr, 0, 0, W, H);
    // The gradient ends at 300, the height round which the first hill band waves. The path is
    // cleared afterwards because sun starts with a bare arc.
    verticalFill(cr, 0, 300, pal::skyTop, pal::skyLow);
    cairo_new_path(cr);

    sun(cr, 178, 70, 19);
    cloud(cr, 318, 62, 30);
    cloud(cr, 470, 112, 22);
    cloud(cr, 118, 150, 17);

    range(cr,
          {{-10, 250}, {45, 188}, {92, 228}, {150, 150}, {202, 212}, {262, 128}, {318, 206}, {372, 162}, {418, 214},
           {478, 140}, {532, 204}, {590, 168}, {600, 240}},
          340, hex(0xc3cdea), hex(0xa9b5dc), hex(0x7d8cbf));
    range(cr,
          {{-10, 275}, {70, 212}, {128, 262}, {205, 200}, {262, 268}, {330, 222}, {372, 258}, {445, 196}, {505, 262},
           {560, 222}, {600, 262}},
          360, hex(0x98abd8), hex(0x8195c7), hex(0x5d6ea6));

    hillBand(cr, 300, 9, 70, 0.6, hex(0xa6dc7c), hex(0x86c95e), hex(0x4f9a38));
    tree(cr, 150, 318, 1.0);
    tree(cr, 172, 322, 0.75);
    tree(cr, 430, 316, 0.9);
    hillBand(cr, 338, 8, 55, 2.2, hex(0x8ad060), hex(0x72c14e), hex(0x3f8a2e));
    // The meadow where the figure walks: a flat band below the hills.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, 378);
    // The same wave is stroked below as the edge of the grass, so the formula has to be changed in
    // all three places.
    for (int x = -10; x <= W + 10; x += 3) cairo_line_to(cr, x, 377 + 1.2 * std::sin(x / 17.0));
    cairo_line_to(cr, W + 10, H + 10);
    cairo_line_to(cr, -10, H + 10);
    cairo_close_path(cr);
    verticalFill(cr, 376, H, pal::grass, hex(0x58ab3a));
    cairo_new_path(cr);
    for (int x = -10; x <= W + 10; x += 3) {
        if (x == -10)
            cairo_move_to(cr, x, 377 + 1.2 * std::sin(x / 17.0));
        else
            cairo_line_to(cr, x, 377 + 1.2 * std::sin(x / 17.0));
    }
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::grassDark);
    cairo_stroke(cr);

    // Separate declarators are evaluated in order, so x takes its number before y. An extra draw
    // anywhere here shifts the numbers for what follows, flowers included.
    Lcg rnd(7);
    for (int i = 0; i < 70; ++i) {
        const double x = rnd.range(10, W - 10), y = rnd.range(352, H - 2);
        // The grass begins near y 377, so 378 separates meadow from hills: tufts higher up are
        // smaller and fainter and look farther away.
        tuft(cr, x, y, y > 378 ? 1.0 : 0.7, y > 378 ? hex(0x3f8a2e, 0.8) : hex(0x4f9a38, 0.6));
    }
    // White stands in the list twice, so 13 of the 26 flowers are white.
    const Colour petals[] = {pal::white, hex(0xffe9f0), pal::tomato, pal::white};
    for (int i = 0; i < 26; ++i) {
        const double x = rnd.range(14, W - 14), y = rnd.range(392, H - 6);
        flower(cr, x, y, petals[i % 4]);
    }
    frameBand(cr);
    return quantise555(cv.image());
}

namespace {

// Spreads seven wavy lines evenly over the plank's height. In the thinnest plank, 54 px, they lie
// 7.7 px apart and the outer ones 3.9 px from the seam; as each sways by at most 2.9 px, they
// neither cross nor leave the plank.
void plankGrain(cairo_t* cr, double y0, double y1, Lcg& rnd) {
    const int lines = 7;
    for (int i = 0; i < lines; ++i) {
        const double base = y0 + (y1 - y0) * (i + 0.5) / lines;
        // Three numbers a line make 21 a plank. The generator comes by reference, so the next
        // plank carries on the sequence and gets a different grain.
        const double period = rnd.range(55, 110), ph = rnd.range(0, 6.28), ph2 = rnd.range(0, 6.28);
        cairo_new_path(cr);
        for (int x = -4; x <= W + 4; x += 4) {
            const double y = base + 2.0 * std::sin(x / period + ph) + 0.9 * std::sin(x / 21.0 + ph2);
            if (x == -4)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        const bool dark = i % 2 == 0;
        cairo_set_line_width(cr, dark ? 1.0 : 1.6);
        setColour(cr, dark ? hex(0x8a5a2b, 0.28) : hex(0xe8b878, 0.28));
        cairo_stroke(cr);
    }
}

void knot(cairo_t* cr, double x, double y, double s) {
    for (int k = 3; k >= 1; --k) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.8 * s * k, 0.8 * s * k);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path is not part of cairo's saved state, so the ellipse survives while the scale is
        // dropped. Stroked under the scale, the line would be thick at the sides and thin above
        // and below.
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.0);
        setColour(cr, hex(0x8a5a2b, 0.45));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1.4 * s, 0.6 * s);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, hex(0x6b4220, 0.7));
    cairo_fill(cr);
}

void dropShadow(cairo_t* cr, double cx, double cy, double r) {
    // The shadow lies 4 px right and 5 px down, and fades from 0.7 r to 1.15 r. It has to be
    // painted before the object that throws it.
    cairo_arc(cr, cx + 4, cy + 5, r * 1.15, 0, 2 * M_PI);
    radialGradient(cr, cx + 4, cy + 5, r * 0.7, cx + 4, cy + 5, r * 1.15,
                   Colour{0.2, 0.1, 0.04, 0.35}, Colour{0.2, 0.1, 0.04, 0});
    cairo_fill(cr);
}

void cup(cairo_t* cr, double cx, double cy) {
    dropShadow(cr, cx, cy, 27);
    cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
    fillStroke(cr, pal::cream, 2.0);
    cairo_arc(cr, cx, cy, 21, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, hex(0xe2cfa8));
    cairo_stroke(cr);
    // Handle, then the cup over it.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -2.3);
    // The turn of -2.3 radians points the handle to the upper left. It runs from 12 to 28 px out,
    // and the cup of radius 17 then covers its inner end.
    roundRect(cr, 12, -5, 16, 10, 5);
    fillStroke(cr, pal::white, 2.0);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, 17, 0, 2 * M_PI);
    fillStroke(cr, pal::white, 2.0);
    cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
    radialGradient(cr, cx - 4, cy - 4, 2, cx, cy, 13, Colour{0.62, 0.38, 0.2}, Colour{0.36, 0.2, 0.1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.4);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - 4, cy - 5);
    cairo_scale(cr, 5, 2.4);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, hex(0xfff6e0, 0.55));
    cairo_fill(cr);
}

void cheesePlate(cairo_t* cr, double cx, double cy) {
    dropShadow(cr, cx, cy, 35);
    cairo_arc(cr, cx, cy, 34, 0, 2 * M_PI);
    fillStroke(cr, pal::white, 2.0);
    cairo_arc(cr, cx, cy, 26, 0, 2 * M_PI);
    setColour(cr, hex(0xf3f7fb));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, hex(0xc9d6e2));
    cairo_stroke(cr);
    // A wedge of cheese.
    const Pt a{cx - 16, cy + 12}, b{cx + 14, cy + 10}, c{cx - 4, cy - 18};
    polygon(cr, {a, b, c});
    verticalGradient(cr, cy - 18, cy + 12, Colour{1, 0.9, 0.45}, Colour{1, 0.78, 0.2});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // The holes are not clipped, so their places have to stay inside the triangle a, b, c.
    const Pt holes[] = {{cx - 6, cy + 3}, {cx + 4, cy + 6}, {cx - 5, cy - 8}, {cx + 1, cy - 1}};
    const double hr[] = {2.6, 1.8, 1.6, 1.2};
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, holes[i].x, holes[i].y, hr[i], 0, 2 * M_PI);
        setColour(cr, hex(0xd99a1a));
        cairo_fill(cr);
    }
}

void sugarCube(cairo_t* cr, double x, double y, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // Drawn round the origin, so the cube turns about its own middle.
    roundRect(cr, -6, -6, 12, 12, 2.5);
    fillStroke(cr, pal::white, 1.5);
    roundRect(cr, -3.5, -3.5, 5, 5, 1.5);
    setColour(cr, hex(0xe9eef5));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

media::Image drawTable() {
    Canvas cv(W, H);
    cairo_t* cr = cv.cr();
    // Nine seams bound eight planks: plank i lies between seams i and i + 1. The first must be 0
    // and the last H, or a strip of canvas stays bare.
    const double seams[] = {0, 54, 112, 171, 230, 289, 348, 407, 465};
    Lcg rnd(11);
    for (int i = 0; i < 8; ++i) {
        const double y0 = seams[i], y1 = seams[i + 1];
        const double tint = 0.94 + 0.1 * rnd.next();
        cairo_rectangle(cr, 0, y0, W, y1 - y0);
        verticalFill(cr, y0, y1, shade(shade(pal::wood, tint), 1.06), shade(pal::wood, tint * 0.96));
        cairo_new_path(cr);
        plankGrain(cr, y0, y1, rnd);
        // One butt joint a plank, staggered.
        const double jx = 60 + std::fmod(137.0 * (i + 1), 470.0);
        // The remainder keeps joints between x 60 and 530 and jumps about from plank to plank:
        // 197, 334, 471, 138, 275 and so on.
        cairo_move_to(cr, jx, y0);
        cairo_line_to(cr, jx, y1);
        cairo_set_line_width(cr, 1.4);
        setColour(cr, hex(0x8a5a2b, 0.5));
        cairo_stroke(cr);
        // The top plank has no seam above it. The dark line straddles the seam and so covers the
        // last row of the plank before, which is already painted.
        if (i > 0) {
            cairo_move_to(cr, 0, y0 - 0.5);
            cairo_line_to(cr, W, y0 - 0.5);
            cairo_set_line_width(cr, 2.0);
            setColour(cr, hex(0x7a4c22));
            cairo_stroke(cr);
            cairo_move_to(cr, 0, y0 + 1.5);
            cairo_line_to(cr, W, y0 + 1.5);
            cairo_set_line_width(cr, 1.0);
            setColour(cr, hex(0xe8b878, 0.6));
            cairo_stroke(cr);
        }
    }
    knot(cr, 40, 95, 3.0);
    knot(cr, 540, 380, 2.6);
    knot(cr, 520, 140, 2.0);
    knot(cr, 70, 330, 2.2);

    // Soft darkening towards the rim.
    cairo_rectangle(cr, 0, 0, W, H);
    // Clear up to 180 px from the centre. A corner, about 374 px away, gets roughly 0.23 of the
    // dark tint. The crockery comes afterwards and is not darkened.
    radialGradient(cr, W / 2.0, H / 2.0, 180, W / 2.0, H / 2.0, 420,
                   Colour{0.2, 0.1, 0.04, 0}, Colour{0.2, 0.1, 0.04, 0.28});
    cairo_fill(cr);

    cup(cr, 56, 212);
    sugarCube(cr, 58, 262, 0.3);
    sugarCube(cr, 72, 272, -0.2);
    cheesePlate(cr, 532, 248);
    for (int i = 0; i < 7; ++i) {
        // Crumbs fall below the plate, whose lower edge is at y 282. Each takes three numbers: x,
        // y, then its radius.
        const double x = rnd.range(488, 560), y = rnd.range(290, 320);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, rnd.range(0.8, 1.6), 0, 2 * M_PI);
        setColour(cr, hex(0xf0c060));
        cairo_fill(cr);
    }
    frameBand(cr);
    return quantise555(cv.image());
}

}  // namespace field
