// The play-field side of the drawing kit: its canvas, extra colours, lit
// fills, outlined titles and a tiny compositor for the preview sheets.
#pragma once
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/make_media/common/draw_kit.h"
#include "tools/make_media/common/encode.h"

namespace field {

using namespace kit;

Colour shade(Colour c, double f);  // f < 1 darker, f > 1 towards white

namespace pal {
using namespace kit::pal;
inline const Colour brass = hex(0xe0b040), metal = hex(0x3a404c);
inline const Colour skin = hex(0xffd6a8), wing = hex(0xcdeeff);
}  // namespace pal

inline constexpr media::Rgb lime{0, 255, 0};
inline constexpr media::Rgb hudGrey{59, 59, 59};

// Antialiased as finely as Cairo can, with its default font options.
class Canvas : public kit::CanvasBase {
public:
    Canvas(int width, int height);
};

// The display font, never freed: Cairo may cache the face until exit.
cairo_font_face_t* displayFont();

void verticalFill(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);  // fills current path, keeps it
void circle(cairo_t* cr, double cx, double cy, double r);                 // adds a sub-path
// Fills the current path lit from the upper left; keeps the path.
void radialFill(cairo_t* cr, double cx, double cy, double r, Colour light, Colour dark);
// Text with its baseline centred on (cx, baseline); an outline stroked behind.
void outlinedText(cairo_t* cr, const std::string& s, double size, double cx, double baseline, Colour fill,
                  Colour fill2, double outline, Colour outlineColour = pal::ink);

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
