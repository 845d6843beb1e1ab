// Draws the screen pictures of the game (skin, menus, panels, dialogs), the
// window icon and the mouse cursor, and installs the display font.
//
// Usage: make_screens OUTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/make_media/common/encode.h"
#include "tools/make_media/screens/draw.h"
#include "tools/make_media/screens/figures.h"

using namespace screens;
using media::Image;

namespace {

// Renders a fixed set of pictures with cairo and writes them below one output directory as JPEG,
// BMP, GIF, icon and cursor files. main builds the shared pictures first (skin, menu background,
// game-over background, scene tiles) and passes them on, because smaller pictures are cropped from
// them so that their edges continue the picture they lie on. Most functions make their own canvas
// and return an Image; encoding and writing happen through Output and in main. The crop
// coordinates are therefore tied to the layout of the picture they cut from, and the two must
// change together.
const char* const kFontPath = kit::kDisplayFontPath;
// Copied as the very last step of main, so a system that lacks this file ends with an error after
// the pictures have already been written.
const char* const kFontLicence = "/usr/share/doc/fonts-comfortaa/copyright";

// Turns picture names into paths under the directory given on the command line. Callers of jpeg()
// pass the bare name, since it appends ".jpg" itself, while picture() expects the extension to be
// part of the name.
struct Output {
    std::string root;
    std::string picture(const std::string& name) const { return root + "/assets/media/pictures/" + name; }
    // JPEG has no alpha channel, so the image goes through opaque() before it is encoded.
    void jpeg(const std::string& name, const Image& img) const {
        media::writeFile(picture(name + ".jpg"), media::encodeJpeg(opaque(img), 90));
    }
};

// ---------------------------------------------------------------- skin

// One outline for the body and the bottom tab, so the tab grows out of the
// frame without a seam.
void windowShape(cairo_t* cr) {
    // The body spans (1, 0) to (619, 495) with corner radius R. The tab hangs below it from x =
    // 183 to 440 down to y = 512, with r rounding its lower corners and f rounding the inward
    // corners where it meets the body.
    const double x0 = 1, x1 = 619, y0 = 0, y1 = 495, R = 16;
    const double tx0 = 183, tx1 = 440, ty1 = 512, r = 4, f = 3;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + R, y0);
    cairo_line_to(cr, x1 - R, y0);
    cairo_arc(cr, x1 - R, y0 + R, R, -M_PI / 2, 0);
    cairo_line_to(cr, x1, y1 - R);
    cairo_arc(cr, x1 - R, y1 - R, R, 0, M_PI / 2);
    cairo_line_to(cr, tx1 + f, y1);
    // Inward corners need the arc to run against the direction of the outline. The centre is (443,
    // 498), so the quarter circle starts at (443, 495) on the body's lower edge and ends at (440,
    // 498) on the tab's side; cairo_arc would take the long way round instead.
    cairo_arc_negative(cr, tx1 + f, y1 + f, f, -M_PI / 2, M_PI);
    cairo_line_to(cr, tx1, ty1 - r);
    cairo_arc(cr, tx1 - r, ty1 - r, r, 0, M_PI / 2);
    cairo_line_to(cr, tx0 + r, ty1);
    cairo_arc(cr, tx0 + r, ty1 - r, r, M_PI / 2, M_PI);
    cairo_line_to(cr, tx0, y1 + f);
    cairo_arc_negative(cr, tx0 - f, y1 + f, f, 0, -M_PI / 2);
    cairo_line_to(cr, x0 + R, y1);
    cairo_arc(cr, x0 + R, y1 - R, R, M_PI / 2, M_PI);
    cairo_line_to(cr, x0, y0 + R);
    cairo_arc(cr, x0 + R, y0 + R, R, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws wavy horizontal lines from top to bottom, with spacing, wave and colour taken from one
// generator. The fixed seed makes every run give the same grain. The numbers are drawn in a set
// order, so adding or removing one call to next() changes all the lines after it.
void woodGrain(cairo_t* cr, double w, double h, std::uint32_t seed) {
    Lcg rnd{seed};
    cairo_set_line_width(cr, 1.0);
    for (double y = 1; y < h; y += 2.5 + rnd.next() * 2.5) {
        const double amp = 0.6 + rnd.next() * 1.4, phase = rnd.next() * 6.28, freq = 0.008 + rnd.next() * 0.01;
        const bool dark = rnd.next() < 0.65;
        // The conditional evaluates just one of its branches, so a dark line and a light line both
        // use up a single random number here.
        setColour(cr, dark ? hex(0x8a5a2b, 0.10 + rnd.next() * 0.16) : hex(0xfff0d0, 0.10 + rnd.next() * 0.12));
        cairo_move_to(cr, 0, y);
        // Steps of 6 need not land on w: for 619 the last point is at x = 618, and the gap
        // disappears under the ink outline that makeSkin strokes afterwards.
        for (double x = 0; x <= w; x += 6) cairo_line_to(cr, x, y + std::sin(x * freq + phase) * amp);
        cairo_stroke(cr);
    }
}

// Layers the window frame from back to front: ink, wood, grain, outline, bezel light, recess and
// studs. tabDecoration and exitButton later cut their backgrounds out of the result, so anything
// moved in the tab area shows up in those pictures too.
Image makeSkin() {
    Canvas c(619, 512);
    cairo_t* cr = c.cr();
    setColour(cr, pal::ink);
    cairo_paint(cr);

    windowShape(cr);
    verticalGradient(cr, 0, 512, pal::woodLight, pal::wood);
    // The path is kept because the clip two lines below is made from the same shape. Making the
    // clip then uses the path up, which is why windowShape runs a second time before the outline
    // is stroked.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    woodGrain(cr, 619, 512, 20240611u);
    // The outline lies inside the shape: the window region cuts away the rest.
    windowShape(cr);
    // The clip hides the outer half of the stroke, so a pen of 4.5 leaves about 2.25 pixels of ink
    // inside the shape.
    cairo_set_line_width(cr, 4.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // Light top edge and a darker lower edge give the bezel its roundness.
    cairo_new_path(cr);
    roundRect(cr, 4, 3.5, 612, 488, 14);
    cairo_set_line_width(cr, 2);
    setColour(cr, hex(0xfff3d6, 0.55));
    cairo_stroke(cr);
    // Recess round the panels with a soft inner shadow.
    cairo_new_path(cr);
    roundRect(cr, 12, 10, 595, 475, 9);
    fillStroke(cr, hex(0x5a3a1e), 1.5, hex(0xfff3d6, 0.6));
    // Four nested outlines, one pixel further in at each step, fade with alpha 0.45, 0.35, 0.25
    // and 0.15. The width and height shrink by 2 * i so that all four sides move inwards equally.
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        roundRect(cr, 13.5 + i, 11.5 + i, 592 - 2 * i, 472 - 2 * i, 8);
        cairo_set_line_width(cr, 1);
        setColour(cr, hex(0x2b1d14, 0.45 - i * 0.1));
        cairo_stroke(cr);
    }
    // Brass studs at the middle of each side and along the tab.
    const double studs[][2] = {{9, 248}, {610, 248}, {310, 7}, {310, 488}, {192, 502.5}, {431, 502.5}};
    // The two tab studs at x = 192 and 431 reach about 3 pixels to either side. That keeps them
    // clear of the strips which tabDecoration (x 200 to 373) and exitButton (x 412 to 425) crop
    // from the skin.
    for (auto& s : studs) {
        cairo_new_path(cr);
        cairo_arc(cr, s[0], s[1], 2.6, 0, 2 * M_PI);
        radialGradient(cr, s[0] - 0.8, s[1] - 0.8, 0.3, s[0], s[1], 2.6, Colour{1, 0.95, 0.7}, Colour{0.75, 0.55, 0.2});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        setColour(cr, pal::ink);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    return c.image();
}

// The canvas has the size of the crop, so the picture matches the skin when it is placed at (200,
// 496). The text box runs from x = 12 to 161, which leaves room for the two dots at 8 and 165.
Image tabDecoration(const Image& skin, const Font& font) {
    Canvas c(173, 13);
    cairo_t* cr = c.cr();
    paintImage(cr, crop(skin, 200, 496, 173, 13), 0, 0);
    cairo_new_path(cr);
    roundRect(cr, 0.75, 0.75, 171.5, 11.5, 5.5);
    fillStroke(cr, hex(0x6b4322), 1.2, hex(0x2b1d14, 0.9));
    for (double x : {8.0, 165.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, x, 6.5, 1.8, 0, 2 * M_PI);
        setColour(cr, pal::sun);
        cairo_fill(cr);
    }
    drawTextInBox(cr, font, "TOBRIK 2 \u00b7 ZANDOVER", 12, 0.5, 149, 12, {8.0, pal::cream});
    return c.image();
}

// Keeps the wood of the skin in the corners around the round button, which fits when it is placed
// at (412, 496). With half of its 1.2 pen the circle reaches 6.2 pixels from the centre at 6.5, so
// its rim is not cut off by the 13 pixel canvas.
Image exitButton(const Image& skin) {
    Canvas c(13, 13);
    cairo_t* cr = c.cr();
    paintImage(cr, crop(skin, 412, 496, 13, 13), 0, 0);
    cairo_new_path(cr);
    cairo_arc(cr, 6.5, 6.5, 5.6, 0, 2 * M_PI);
    radialGradient(cr, 5, 4.5, 0.5, 6.5, 6.5, 6, Colour{1, 0.55, 0.45}, Colour{0.8, 0.22, 0.15});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, pal::white);
    cairo_move_to(cr, 4.3, 4.3);
    cairo_line_to(cr, 8.7, 8.7);
    cairo_move_to(cr, 8.7, 4.3);
    cairo_line_to(cr, 4.3, 8.7);
    cairo_stroke(cr);
    return c.image();
}

// ---------------------------------------------------------------- main menu

void hill(cairo_t* cr, double w, double y, double a, double b, Colour top, Colour low) {
    cairo_new_path(cr);
    cairo_move_to(cr, -5, y);
    cairo_curve_to(cr, w * 0.3, y - a, w * 0.65, y + b, w + 5, y - a * 0.6);
    cairo_line_to(cr, w + 5, 470);
    cairo_line_to(cr, -5, 470);
    cairo_close_path(cr);
    verticalGradient(cr, y - a, 465, top, low);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
}

// Paints from far to near: sky, sun and clouds, two hills, flowers, the hero scene, the title and
// finally the card. menuItems crops its button backgrounds from this picture, so the card has to
// stay under the places listed in kItems.
Image menuBackground(const Font& font) {
    Canvas c(586, 465);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 586, 465);
    verticalGradient(cr, 0, 360, pal::skyTop, pal::skyLow);
    cairo_fill(cr);
    drawSun(cr, 528, 62, 30);
    drawCloud(cr, 370, 150, 22);
    drawCloud(cr, 80, 40, 16);
    hill(cr, 586, 352, 40, 30, hex(0x9fdc7c), hex(0x6cc04a));
    hill(cr, 586, 405, -20, 40, pal::grass, pal::grassDark);
    // Flowers dotted over the meadow.
    Lcg rnd{7u};
    // The generator has a fixed seed and gives x before y for every flower, so the meadow looks
    // the same on each run. The petal colour follows i and takes no random number: 0 is white, 1
    // is yellow, 2 is pink, and then it repeats.
    for (int i = 0; i < 26; ++i) {
        const double x = 310 + rnd.next() * 270, y = 410 + rnd.next() * 50;
        const Colour petal = (i % 3 == 0) ? pal::white : (i % 3 == 1) ? pal::sun : hex(0xff9ab0);
        for (int k = 0; k < 5; ++k) {
            // Five petals stand 72 degrees apart around the centre, and the orange middle is
            // painted after them so that it covers their inner ends.
            const double a = k * 2 * M_PI / 5;
            cairo_new_path(cr);
            cairo_arc(cr, x + std::cos(a) * 2.6, y + std::sin(a) * 2.6, 2.1, 0, 2 * M_PI);
            setColour(cr, petal);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 1.6, 0, 2 * M_PI);
        setColour(cr, pal::orange);
        cairo_fill(cr);
    }

    // The hero scene: the big ball resting in the grass, a fly waving over it.
    drawBall(cr, 468, 356, 52);
    drawTrail(cr, 330, 330, 340, 240, 400, 235);
    drawFly(cr, 430, 235, 40, -0.12);
    drawFly(cr, 545, 185, 15, 0.35);
    drawFly(cr, 340, 300, 12, -0.3);
    drawTrail(cr, 560, 250, 580, 215, 555, 195);

    // Title.
    TextStyle title{64, pal::orange, 3.2, pal::ink, 6, hex(0xffffff, 1)};
    drawTextCentred(cr, font, "Tobrik 2", 300, 80, title);
    TextStyle sub{26, pal::navy, 0, pal::ink, 4, hex(0xffffff, 1)};
    drawTextCentred(cr, font, "Zandover", 300, 114, sub);

    // The calm card the menu items and panels sit on.
    cairo_new_path(cr);
    // The shadow is the card's own shape moved by 4 pixels right and down. It must be painted
    // before the card, which then covers all but the shifted edge.
    roundRect(cr, 34, 130, 270, 310, 16);
    setColour(cr, hex(0x2b1d14, 0.22));
    cairo_fill(cr);
    cairo_new_path(cr);
    roundRect(cr, 30, 126, 270, 310, 16);
    fillStroke(cr, pal::cream, 2.5);
    cairo_new_path(cr);
    roundRect(cr, 35, 131, 260, 300, 12);
    const double dash[] = {3, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, hex(0xc98a4b, 0.7));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    return c.image();
}

// Positions are pixels in the picture made by menuBackground. The plain and highlighted versions
// may lie up to a pixel apart, as for HELP at (123, 210) and (124, 211), but they share one width
// and height.
struct MenuItem {
    const char* name;
    const char* text;
    int x1, y1, x2, y2, w, h;  // plain and highlighted places on the menu panel
};
const MenuItem kItems[] = {
    {"start", "START", 114, 153, 115, 153, 95, 32},  {"help", "HELP", 123, 210, 124, 211, 77, 30},
    {"score", "SCORE", 91, 268, 91, 268, 142, 32},   {"credits", "CREDITS", 98, 325, 98, 325, 128, 33},
    {"exit", "EXIT", 124, 384, 124, 384, 74, 30},
};

// Works in two passes. The first finds the largest size that suits every label by taking the
// minimum over all of them, starting from 40; the second draws each item plain and highlighted at
// that common size, so the menu reads as one block. The canvas named probe exists for measuring
// text and is never saved.
void menuItems(const Output& out, const Image& bg, const Font& font) {
    Canvas probe(1, 1);
    double size = 40;
    for (const auto& it : kItems) size = std::min(size, fitSize(probe.cr(), font, it.text, it.w - 14, it.h - 10, 40));
    for (const auto& it : kItems) {
        for (int lit = 0; lit < 2; ++lit) {
            const int x = lit ? it.x2 : it.x1, y = lit ? it.y2 : it.y1;
            Canvas c(it.w, it.h);
            cairo_t* cr = c.cr();
            // Each version is cut at its own place, so the card continues through the button
            // without a visible edge in either state.
            paintImage(cr, crop(bg, x, y, it.w, it.h), 0, 0);
            // The highlight keeps its text where the plain text stands.
            const double dx = it.x1 - x, dy = it.y1 - y;
            // For HELP the highlighted picture lies one pixel right and down, so dx and dy are
            // both -1 and the text moves back by that pixel. Both styles use the same size,
            // otherwise the label would jump when the highlight changes.
            TextStyle st = lit ? TextStyle{size, pal::orange, 1.4, pal::ink, 4.5, hex(0xffd23f, 1)}
                               : TextStyle{size, pal::navy, 0, pal::ink, 0, {}};
            drawTextInBox(cr, font, it.text, dx, dy, it.w, it.h, st);
            out.jpeg(std::string(it.name) + (lit ? "2" : "1"), c.image());
        }
    }
}

// ---------------------------------------------------------------- menu panels

void panelBackground(cairo_t* cr, const Font& font, const char* title) {
    setColour(cr, pal::cream);
    cairo_paint(cr);
    cairo_new_path(cr);
    roundRect(cr, 6, 6, 238, 36, 11);
    verticalGradient(cr, 6, 42, hex(0xffa640), pal::orange);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    drawTextInBox(cr, font, title, 6, 6, 238, 36, {20, pal::white, 1.6, pal::ink, 0, {}});
}

// Returns the right edge of the cap.
double keyCap(cairo_t* cr, const Font& font, const char* label, double x, double baseline) {
    const TextBox b = measure(cr, font, label, 10);
    const double w = std::max(13.0, b.w + 7);
    cairo_new_path(cr);
    roundRect(cr, x, baseline - 11, w, 14, 3.5);
    fillStroke(cr, pal::white, 1.2);
    drawTextInBox(cr, font, label, x, baseline - 11, w, 14, {10, pal::ink});
    return x + w;
}

// Rows with key caps are laid out from left to right: x holds the right edge of the latest cap,
// and the next cap or text starts a few pixels after it. A changed label therefore pushes the rest
// of its row along, whereas the first cap and the words before it stand at fixed places.
Image helpPicture(const Font& font) {
    Canvas c(250, 290);
    cairo_t* cr = c.cr();
    panelBackground(cr, font, "HOW TO PLAY");
    const TextStyle head{13, pal::orange, 0.7, pal::ink, 0, {}};
    const TextStyle body{10.5, pal::navy};
    const TextStyle soft{10.5, pal::woodDark};
    drawBall(cr, 18, 57, 6);
    drawText(cr, font, "1  THROW", 30, 62, head);
    drawText(cr, font, "move", 14, 80, body);
    double x = keyCap(cr, font, "\u2190", 52, 80);
    x = keyCap(cr, font, "\u2192", x + 2, 80);
    drawText(cr, font, "(H L, 4 6)", x + 5, 80, soft);
    drawText(cr, font, "throw", 14, 97, body);
    x = keyCap(cr, font, "\u2191", 52, 97);
    drawText(cr, font, "(K, 8)", x + 5, 97, soft);
    drawText(cr, font, "hit the big ball: +25", 14, 114, body);
    drawText(cr, font, "it splits into 4 flies: +50 each", 14, 128, body);
    drawText(cr, font, "clock:", 14, 146, body);
    drawClock(cr, 57, 142, 5.5, true);
    drawText(cr, font, "+10 time", 66, 146, body);
    drawClock(cr, 133, 142, 5.5, false);
    drawText(cr, font, "\u221210 time", 142, 146, body);

    drawSwatter(cr, 18, 163, 7, 0.4);
    drawText(cr, font, "2  SWAT", 30, 170, head);
    drawText(cr, font, "move;", 14, 188, body);
    x = keyCap(cr, font, "\u2191", 52, 188);
    drawText(cr, font, "swings the swatter", x + 5, 188, body);
    drawText(cr, font, "swat low flies: 1 point each", 14, 203, body);

    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xc98a4b, 0.6));
    // A line one pixel wide centred on y = 213.5 covers exactly pixel row 213. At a whole number
    // it would be spread over two rows and look blurred.
    cairo_move_to(cr, 14, 213.5);
    cairo_line_to(cr, 236, 213.5);
    cairo_stroke(cr);
    x = keyCap(cr, font, "P", 14, 230);
    x = keyCap(cr, font, "F1", x + 3, 230);
    x = keyCap(cr, font, "Pause", x + 3, 230);
    drawText(cr, font, "pause", x + 5, 230, body);
    x = keyCap(cr, font, "Esc", 14, 248);
    drawText(cr, font, "back to menu", x + 5, 248, body);
    drawText(cr, font, "a round: 120 ticks of 1.1 s", 14, 268, soft);
    return c.image();
}

Image creditsPicture(const Font& font) {
    Canvas c(250, 290);
    cairo_t* cr = c.cr();
    panelBackground(cr, font, "CREDITS");
    drawFly(cr, 125, 80, 14, 0.08);
    drawTextCentred(cr, font, "Tobrik 2: Zandover", 125, 118, {16, pal::orange, 1.0, pal::ink, 0, {}});
    const TextStyle body{11.5, pal::navy};
    const TextStyle soft{10.5, pal::woodDark};
    drawTextCentred(cr, font, "made by the Tobrik team", 125, 142, body);
    drawTextCentred(cr, font, "music & sound: Tobrik team", 125, 164, body);
    drawTextCentred(cr, font, "font: Comfortaa (OFL)", 125, 186, body);
    drawTextCentred(cr, font, "thanks to everyone who", 125, 212, soft);
    drawTextCentred(cr, font, "played, tested and laughed", 125, 226, soft);
    drawTextCentred(cr, font, "and to you for playing!", 125, 240, soft);
    return c.image();
}

Image scorePicture(const Font& font) {
    Canvas c(250, 290);
    cairo_t* cr = c.cr();
    panelBackground(cr, font, "BEST SCORE");
    // The two labels paint white boxes, so their band stays pure white.
    cairo_rectangle(cr, 0, 95, 250, 129);
    // The band covers rows 95 to 223. It is filled before the captions because "name", with its
    // baseline at 168, stands on it, while "score" at 89 stays above.
    setColour(cr, pal::white);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xc98a4b, 0.7));
    // Both rules sit outside the JPEG blocks of the band, so no ringing
    // reaches the labels' white boxes.
    for (double y : {94.5, 224.5}) {
        // With a pen of one pixel the rules fill row 94, directly above the band, and row 224,
        // directly below it, so neither touches the white area.
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 250, y);
    }
    cairo_stroke(cr);
    const TextStyle cap{12, pal::woodDark};
    drawText(cr, font, "score", 10, 89, cap);
    drawText(cr, font, "name", 10, 168, cap);
    // A small trophy beside the caption.
    cairo_new_path(cr);
    cairo_move_to(cr, 210, 58);
    cairo_line_to(cr, 236, 58);
    cairo_curve_to(cr, 236, 78, 228, 82, 223, 82);
    cairo_curve_to(cr, 218, 82, 210, 78, 210, 58);
    cairo_close_path(cr);
    fillStroke(cr, pal::sun, 1.5);
    cairo_new_path(cr);
    cairo_rectangle(cr, 220, 82, 6, 5);
    fillStroke(cr, pal::sun, 1.2);
    cairo_new_path(cr);
    roundRect(cr, 214, 86, 18, 5, 1.5);
    fillStroke(cr, pal::woodDark, 1.2);
    drawFly(cr, 60, 239, 6.5, 0.3);
    drawFly(cr, 150, 238, 6, -0.3);
    return c.image();
}

// The corners outside the button are filled with bg, because the JPEG cannot be transparent there;
// the colour has to match the surface the button is placed on. The radius of (h - 3) / 2.2 stays
// just below half the face height, for example 10.9 for a face 24 high, which gives almost
// half-round ends.
Image roundButton(int w, int h, const Colour& bg, const Colour& face, const Font& font, const char* text, double size) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setColour(cr, bg);
    cairo_paint(cr);
    cairo_new_path(cr);
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.2);
    verticalGradient(cr, 1.5, h - 1.5, mix(face, pal::white, 0.35), face);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    drawTextInBox(cr, font, text, 1.5, 1, w - 3, h - 3, {size, pal::white, 1.3, pal::ink, 0, {}});
    return c.image();
}

Image onlineButton(const Font& font) {
    Canvas c(108, 28);
    cairo_t* cr = c.cr();
    setColour(cr, pal::cream);
    cairo_paint(cr);
    cairo_new_path(cr);
    roundRect(cr, 1.5, 1.5, 105, 25, 11);
    verticalGradient(cr, 1.5, 26.5, hex(0x4a64b8), pal::navy);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    // A little globe.
    cairo_new_path(cr);
    cairo_arc(cr, 15, 14, 7.5, 0, 2 * M_PI);
    fillStroke(cr, hex(0x7ec8f0), 1.3);
    cairo_set_line_width(cr, 1);
    setColour(cr, pal::white);
    cairo_new_path(cr);
    cairo_move_to(cr, 7.5, 14);
    cairo_line_to(cr, 22.5, 14);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 15, 14);
    // Scaling turns a unit circle into an ellipse 6.4 wide and 15 high, the globe's meridian. The
    // restore has to come before the stroke: cairo keeps the path, but the pen would otherwise be
    // stretched along with it and give lines of uneven thickness.
    cairo_scale(cr, 3.2, 7.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    drawTextInBox(cr, font, "ONLINE", 26, 2, 78, 24, {15, pal::white, 1.2, pal::ink, 0, {}});
    return c.image();
}

// ---------------------------------------------------------------- intro

Image logoTeam(const Font& font) {
    Canvas c(300, 100);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 52, 50, 38, 0, 2 * M_PI);
    radialGradient(cr, 42, 38, 4, 52, 50, 40, Colour{1, 0.93, 0.6}, Colour{1, 0.78, 0.2});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    drawFly(cr, 52, 56, 17, -0.1);
    drawText(cr, font, "Tobrik", 102, 48, {34, pal::navy, 0, pal::ink, 0, {}});
    drawText(cr, font, "Team", 104, 76, {24, pal::orange, 1.0, pal::ink, 0, {}});
    drawText(cr, font, "presents", 184, 76, {14, pal::woodDark});
    return c.image();
}

Image logoTitle(const Font& font) {
    Canvas c(300, 100);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    drawTextCentred(cr, font, "TOBRIK 2", 150, 56, {40, pal::orange, 2.4, pal::ink, 4, pal::sun});
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::navy);
    // The two dashes mirror each other around the centre at x = 150: their outer ends are 110
    // pixels away from it and their inner ends 68.
    cairo_move_to(cr, 40, 78);
    cairo_line_to(cr, 82, 78);
    cairo_move_to(cr, 218, 78);
    cairo_line_to(cr, 260, 78);
    cairo_stroke(cr);
    drawTextCentred(cr, font, "\u00b7 ZANDOVER \u00b7", 150, 84, {17, pal::navy});
    drawFly(cr, 276, 30, 9, 0.3);
    drawBall(cr, 24, 40, 9);
    return c.image();
}

// ---------------------------------------------------------------- game-over panels

Image gameOverBackground() {
    // Both game-over panels, their OK button and the name caption start from this picture, so they
    // share one gradient. The dark pen of 2 centred on 1 fills the outer two pixels of the frame,
    // and the light line follows inside it.
    Canvas c(250, 150);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 250, 150);
    verticalGradient(cr, 0, 150, hex(0xf4f4f7), hex(0xc6c8d0));
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 1, 248, 148);
    cairo_set_line_width(cr, 2);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_rectangle(cr, 3, 3, 244, 144);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xffffff, 0.8));
    cairo_stroke(cr);
    return c.image();
}

void gameOverTitle(cairo_t* cr, const Font& font) {
    drawTextCentred(cr, font, "GAME OVER", 125, 36, {25, pal::tomato, 1.8, pal::ink, 3, hex(0xffffff, 1)});
}

Image gameOver1(const Image& bg, const Font& font) {
    Canvas c(250, 150);
    cairo_t* cr = c.cr();
    paintImage(cr, bg, 0, 0);
    gameOverTitle(cr, font);
    drawText(cr, font, "score:", 22, 76, {17, pal::navy});
    return c.image();
}

Image gameOver2(const Image& bg, const Font& font) {
    Canvas c(250, 150);
    cairo_t* cr = c.cr();
    paintImage(cr, bg, 0, 0);
    gameOverTitle(cr, font);
    drawText(cr, font, "flies", 22, 72, {16, pal::navy});
    drawText(cr, font, "swatted:", 22, 92, {16, pal::navy});
    drawSwatter(cr, 42, 112, 15, -0.5);
    drawFly(cr, 88, 124, 10, 0.3);
    return c.image();
}

// Draws text on a piece cut from bg, so the result blends in when placed at (x, y) of that
// picture. Whatever bg already shows in the rectangle comes along, so the area must be free of
// other text.
Image captionOn(const Image& bg, int x, int y, int w, int h, const Font& font, const char* text, double size, Colour fill) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    paintImage(cr, crop(bg, x, y, w, h), 0, 0);
    drawTextInBox(cr, font, text, 0, 0, w, h, {size, fill});
    return c.image();
}

// Cuts its surroundings from bg in the same way as captionOn, which lets the rounded corners show
// the panel's gradient.
Image okOn(const Image& bg, int x, int y, int w, int h, const Font& font) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    paintImage(cr, crop(bg, x, y, w, h), 0, 0);
    cairo_new_path(cr);
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 9);
    verticalGradient(cr, 1.5, h - 1.5, hex(0x9fdc7c), pal::grassDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    drawTextInBox(cr, font, "OK", 1.5, 1, w - 3, h - 3, {14, pal::white, 1.2, pal::ink, 0, {}});
    return c.image();
}

// ---------------------------------------------------------------- mode choice

Image sceneTile(int which) {
    // The picture keeps a margin of 6 pixels around the 208 by 158 scene, which modePicture needs
    // for its glow and frame. A value of 1 chooses the mountain scene and any other value the
    // table scene.
    Canvas c(220, 170);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    roundRect(cr, 6, 6, 208, 158, 14);
    cairo_clip(cr);
    // Moving the origin after the clip leaves the clip where it is, so the scene can be drawn from
    // its own (0, 0) and still ends at the rounded frame.
    cairo_translate(cr, 6, 6);
    if (which == 1)
        drawMountainScene(cr, 208, 158);
    else
        drawTableScene(cr, 208, 158);
    return c.image();
}

// Makes the selected or the unselected look from one scene tile. Its rounded rectangle repeats the
// clip of sceneTile, so the frame covers the edge of the scene; change both together.
Image modePicture(const Image& scene, bool lit) {
    Canvas c(220, 170);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    if (lit) {
        // Six translucent strokes from 11.6 down to 3.6 wide overlap most near the frame, so the
        // glow fades outwards. The widest reaches 5.8 pixels out and just fits the margin of 6.
        // The scene is painted afterwards and covers the inner half.
        for (int i = 6; i >= 1; --i) {
            cairo_new_path(cr);
            roundRect(cr, 6, 6, 208, 158, 14);
            cairo_set_line_width(cr, 2 + i * 1.6);
            setColour(cr, hex(0xffd23f, 0.28));
            cairo_stroke(cr);
        }
        paintImage(cr, scene, 0, 0);
    } else {
        paintImage(cr, desaturate(scene, 0.1, 0.84), 0, 0);
    }
    cairo_new_path(cr);
    roundRect(cr, 6, 6, 208, 158, 14);
    cairo_set_line_width(cr, lit ? 3 : 2.2);
    setColour(cr, lit ? pal::ink : hex(0x55555a));
    cairo_stroke(cr);
    if (lit) {
        cairo_new_path(cr);
        roundRect(cr, 8.5, 8.5, 203, 153, 12);
        cairo_set_line_width(cr, 1.5);
        setColour(cr, hex(0xffd23f, 0.9));
        cairo_stroke(cr);
    }
    return c.image();
}

// The text shrinks to fit with 4 pixels to spare on every side, and 30 is the size limit handed to
// fitSize, so titles of different lengths can share the function.
Image titlePicture(int w, int h, const Font& font, const char* text) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    const double size = fitSize(cr, font, text, w - 8, h - 8, 30);
    drawTextInBox(cr, font, text, 0, 0, w, h, {size, pal::orange, 1.6, pal::ink, 0, {}});
    return c.image();
}

// The menu arrow in panel coordinates; each picture shows its part of it.
Image menuArrow(int px, int py, int w, int h, bool lit) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    // Shifts panel coordinates to this picture's corner. The arrow tip at (14, 423.5) lands at (6,
    // 15.5) in the plain picture and at (3, 14.5) in the lit one, so the arrow stays put on the
    // panel although the two pictures have different corners and sizes.
    cairo_translate(cr, -px, -py);
    cairo_new_path(cr);
    const double cy = 423.5;
    cairo_move_to(cr, 14, cy);
    cairo_line_to(cr, 29, cy - 11);
    cairo_line_to(cr, 29, cy - 5);
    cairo_line_to(cr, 44, cy - 5);
    cairo_line_to(cr, 44, cy + 5);
    cairo_line_to(cr, 29, cy + 5);
    cairo_line_to(cr, 29, cy + 11);
    cairo_close_path(cr);
    if (lit) {
        // Strokes of 7.2, 5.9, 4.6 and 3.3 pile up into a glow. The path is preserved each time
        // because the arrow itself is filled from it after the loop.
        for (int i = 4; i >= 1; --i) {
            cairo_set_line_width(cr, 2 + i * 1.3);
            setColour(cr, hex(0xffd23f, 0.35));
            cairo_stroke_preserve(cr);
        }
        fillStroke(cr, pal::orange, 2);
    } else {
        fillStroke(cr, pal::navy, 2);
    }
    return c.image();
}

// The two states place their words differently: the box for ON ends at x = 43 and the one for OFF
// at x = 40, so w has to be at least that large or the word is cut off.
Image musicPicture(int w, int h, bool on, const Font& font) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    drawNote(cr, 6, 6, 14, on ? pal::grass : hex(0xb0b0b8));
    if (on) {
        drawTextInBox(cr, font, "ON", 21, 2, 22, 25, {12, pal::grassDark});
    } else {
        cairo_set_line_width(cr, 2.4);
        setColour(cr, pal::tomato);
        cairo_move_to(cr, 2.5, 24);
        cairo_line_to(cr, 18.5, 4);
        cairo_stroke(cr);
        drawTextInBox(cr, font, "OFF", 18, 2, 22, 25, {9.5, pal::tomato});
    }
    return c.image();
}

Image recordCaption(const Font& font) {
    Canvas c(100, 30);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    drawTextInBox(cr, font, "RECORD", 12, 0, 76, 30, {15, pal::woodDark});
    for (double x : {7.0, 93.0}) {
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart alternate between radius 5.5 and 2.3, which gives a
            // five-pointed star; the start at -90 degrees turns one tip upwards. On the empty path
            // the first cairo_line_to simply sets the starting point.
            const double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2) ? 2.3 : 5.5;
            cairo_line_to(cr, x + std::cos(a) * r, 15.5 + std::sin(a) * r);
        }
        cairo_close_path(cr);
        fillStroke(cr, pal::sun, 1.1);
    }
    return c.image();
}

// ---------------------------------------------------------------- send dialog

Image sendText(const Font& font) {
    Canvas c(227, 198);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    // Envelope with a fly stamp.
    cairo_new_path(cr);
    roundRect(cr, 83, 10, 60, 40, 4);
    fillStroke(cr, pal::cream, 2);
    cairo_move_to(cr, 84, 12);
    cairo_line_to(cr, 113, 34);
    cairo_line_to(cr, 142, 12);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 126, 33, 12, 12);
    fillStroke(cr, pal::tomato, 1.2);
    drawFly(cr, 113, 16, 5, 0);
    const TextStyle body{12.5, pal::navy};
    drawTextCentred(cr, font, "Send your score to the", 113.5, 72, body);
    drawTextCentred(cr, font, "online score table?", 113.5, 88, body);
    drawTextCentred(cr, font, "Please be connected", 113.5, 112, {11.5, pal::woodDark});
    drawTextCentred(cr, font, "to the internet.", 113.5, 127, {11.5, pal::woodDark});
    drawTextCentred(cr, font, "Thanks for playing!", 113.5, 152, {14, pal::orange, 1.0, pal::ink, 0, {}});
    return c.image();
}

Image markPicture(bool check) {
    Canvas c(30, 30);
    cairo_t* cr = c.cr();
    setColour(cr, pal::white);
    cairo_paint(cr);
    cairo_new_path(cr);
    if (check) {
        cairo_move_to(cr, 6, 16);
        cairo_line_to(cr, 12.5, 23);
        cairo_line_to(cr, 24.5, 7);
    } else {
        cairo_move_to(cr, 7.5, 7.5);
        cairo_line_to(cr, 22.5, 22.5);
        cairo_move_to(cr, 22.5, 7.5);
        cairo_line_to(cr, 7.5, 22.5);
    }
    // Stroking uses the path up, so a copy is kept for the second pass. The coloured stroke of 4.5
    // lies over the ink stroke of 8.5 and leaves a border of 2 pixels on each side. The copy
    // belongs to this function and has to be destroyed here.
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_set_line_width(cr, 8.5);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    cairo_set_line_width(cr, 4.5);
    setColour(cr, check ? pal::grass : pal::tomato);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    return c.image();
}

// ---------------------------------------------------------------- icon and cursor

// Icons and cursors have a hard-edged mask: either a pixel is there or not.
Image hardAlpha(const Image& img) {
    Image out = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            std::uint8_t* p = out.at(x, y);
            // Alpha 127 and below clears the whole pixel, colour included, and 128 and above
            // becomes fully solid with its colour unchanged. The work is done on a copy, so the
            // caller's image stays as it was.
            if (p[3] < 128)
                p[0] = p[1] = p[2] = p[3] = 0;
            else
                p[3] = 255;
        }
    return out;
}

Image windowIcon() {
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    drawFly(cr, 16, 19.5, 8.8, 0);
    return hardAlpha(c.image());
}

// The pixel that counts as the click position. pointer() puts the arrow tip there and main passes
// the same values to encodeCur, so the drawn tip and the real hot spot cannot drift apart.
constexpr int kHotX = 2, kHotY = 2;

Image pointer() {
    Canvas c(32, 32);
    cairo_t* cr = c.cr();
    // Builds the arrow path moved by (dx, dy) and leaves painting to the caller. It is used for
    // the shadow first and then for the arrow over it. With the shadow's shift of 2 the shape
    // reaches x = 21 and y = 29.5, so it still fits the 32 pixel canvas.
    auto shape = [&](double dx, double dy) {
        cairo_new_path(cr);
        const double pts[][2] = {{0, 0}, {0, 21}, {5.5, 16.5}, {9.5, 25}, {13.5, 23.2}, {9.6, 15}, {16.5, 14.5}};
        for (auto& p : pts) cairo_line_to(cr, kHotX + 0.5 + p[0] + dx, kHotY + 0.5 + p[1] + dy);
        cairo_close_path(cr);
    };
    shape(2, 2);
    setColour(cr, hex(0x2b1d14, 0.35));
    cairo_fill(cr);
    shape(0, 0);
    verticalGradient(cr, kHotY, kHotY + 25, hex(0xfff2a8), pal::sun);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, pal::ink);
    cairo_stroke(cr);
    return c.image();
}

// Reads the whole source into memory before writing, and throws when it cannot be opened, which
// main reports as a failure.
void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + from);
    // The extra parentheses around the first iterator are needed, since without them this line
    // would declare a function instead of a variable.
    media::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    media::writeFile(to, bytes);
}

}  // namespace

// Returns 2 for wrong usage, 1 when a step throws a standard exception and 0 on success. The work
// stops at the first error, and files written up to then remain in the output directory.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    try {
        const Output out{argv[1]};
        const Font font(kFontPath);

        // The tab picture and the exit button are cropped from this image in memory, not from the
        // encoded BMP, so they carry no loss from its 16-bit format.
        const Image skin = makeSkin();
        media::writeFile(out.picture("CoolForm1.bmp"), media::encodeBmp16(opaque(skin)));
        out.jpeg("Image6", tabDecoration(skin, font));
        out.jpeg("Image7", exitButton(skin));

        const Image menu = menuBackground(font);
        out.jpeg("Image8", menu);
        menuItems(out, menu, font);
        out.jpeg("Image15", helpPicture(font));
        out.jpeg("Image17", creditsPicture(font));
        out.jpeg("Image13", scorePicture(font));
        const Image back = roundButton(45, 27, pal::cream, pal::grass, font, "OK", 14);
        for (const char* name : {"Image14", "Image16", "Image18"}) out.jpeg(name, back);
        out.jpeg("Image22", onlineButton(font));

        out.jpeg("logo1", logoTeam(font));
        out.jpeg("logo2", logoTitle(font));

        const Image overBg = gameOverBackground();
        // Kept in a variable because the NAME caption further down is cropped from this finished
        // panel.
        const Image over1 = gameOver1(overBg, font);
        out.jpeg("Image10", over1);
        out.jpeg("Image36", gameOver2(overBg, font));
        // Cut from the bare background that both game-over panels share, so one picture serves for
        // both buttons.
        const Image ok = okOn(overBg, 200, 119, 34, 25, font);
        out.jpeg("Image11", ok);
        out.jpeg("Image37", ok);
        out.jpeg("Image12", captionOn(over1, 18, 85, 75, 28, font, "NAME:", 15, pal::navy));

        // Each scene is drawn once and used for its plain and lit picture, so the two differ in
        // colour and frame but not in content.
        const Image throwScene = sceneTile(1), swatScene = sceneTile(2);
        out.jpeg("mod1a", modePicture(throwScene, false));
        out.jpeg("mod1b", modePicture(throwScene, true));
        out.jpeg("mod2a", modePicture(swatScene, false));
        out.jpeg("mod2b", modePicture(swatScene, true));
        out.jpeg("Image28", titlePicture(185, 37, font, "THROW MODE"));
        out.jpeg("Image29", titlePicture(163, 38, font, "SWAT MODE"));
        out.jpeg("Image30", menuArrow(8, 408, 43, 30, false));
        out.jpeg("Image31", menuArrow(11, 409, 37, 29, true));
        out.jpeg("Image32", musicPicture(44, 29, true, font));
        out.jpeg("Image33", musicPicture(40, 29, false, font));
        const Image record = recordCaption(font);
        out.jpeg("Image34", record);
        out.jpeg("Image35", record);

        media::writeFile(out.picture("Image19.gif"), media::encodeGif(opaque(sendText(font))));
        out.jpeg("Image39", captionOn(Image(50, 20), 0, 0, 50, 20, font, "MAIL", 14, pal::navy));
        out.jpeg("Image20", markPicture(false));
        out.jpeg("Image21", markPicture(true));

        media::writeFile(out.root + "/assets/media/icon/Form1.ico", media::encodeIco24(windowIcon()));
        media::writeFile(out.root + "/data/cursor.cur", media::encodeCur(pointer(), kHotX, kHotY));
        copyFile(kFontPath, out.root + "/data/astobrik.ttf");
        copyFile(kFontLicence, out.root + "/data/astobrik-LICENSE.txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_screens: %s\n", e.what());
        return 1;
    }
    return 0;
}
