// Drawing kit for the play-field pictures: Cairo canvases, the palette, the
// display font and a tiny compositor for the preview sheets.
#pragma once
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/make_media/common/encode.h"

namespace field {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};
Colour hex(std::uint32_t rgb, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);
Colour shade(Colour c, double f);  // f < 1 darker, f > 1 towards white

namespace pal {
inline const Colour ink = hex(0x2b1d14);
inline const Colour skyTop = hex(0x7ec8f0), skyLow = hex(0xd8f1ff);
inline const Colour grass = hex(0x6cc04a), grassDark = hex(0x3f8a2e);
inline const Colour wood = hex(0xc98a4b), woodDark = hex(0x8a5a2b), woodLight = hex(0xe8b878);
inline const Colour sun = hex(0xffd23f), tomato = hex(0xe8553d), orange = hex(0xff8000);
inline const Colour cream = hex(0xfff6e0), navy = hex(0x1f2f6b), white = hex(0xffffff);
inline const Colour brass = hex(0xe0b040), metal = hex(0x3a404c);
inline const Colour skin = hex(0xffd6a8), wing = hex(0xcdeeff);
}  // namespace pal

inline constexpr media::Rgb lime{0, 255, 0};
inline constexpr media::Rgb hudGrey{59, 59, 59};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }
    media::Image image() const;  // straight RGBA

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The display font, loaded from its file (not through fontconfig) so the
// pictures do not depend on the fonts installed on the machine.
cairo_font_face_t* displayFont();

void setColour(cairo_t* cr, Colour c);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line = pal::ink);
void verticalFill(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);  // fills current path, keeps it
void paintImage(cairo_t* cr, const media::Image& img, double x, double y);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);  // adds a sub-path
void circle(cairo_t* cr, double cx, double cy, double r);                 // adds a sub-path
// Fills the current path lit from the upper left; keeps the path.
void radialFill(cairo_t* cr, double cx, double cy, double r, Colour light, Colour dark);
// Text with its baseline centred on (cx, baseline); an outline stroked behind.
void outlinedText(cairo_t* cr, const std::string& s, double size, double cx, double baseline, Colour fill,
                  Colour fill2, double outline, Colour outlineColour = pal::ink);

// Small deterministic generator for scattered details.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    double next();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint32_t s_;
};

media::Image mirrorX(const media::Image& img);
media::Image crop(const media::Image& img, int x, int y, int w, int h);  // outside is transparent
// Rounds to 5 bits per channel with an ordered dither, so 16-bit copies and
// JPEG copies of a picture show the same pixels.
media::Image quantise555(const media::Image& img);

// Preview compositing onto an opaque canvas, as the game draws it.
void blitKeyed(media::Image& dst, const media::Image& src, int x, int y, media::Rgb key);
void blitOpaque(media::Image& dst, const media::Image& src, int x, int y);
// Turned about its centre (cx, cy); angle in 1/256 of a turn, clockwise.
void blitRotated(media::Image& dst, const media::Image& src, double cx, double cy, int angle, media::Rgb key);
void blitClipped(media::Image& dst, const media::Image& src, int x, int y, int clipX, int clipY, int clipW,
                 int clipH, const media::Rgb* key);

}  // namespace field
