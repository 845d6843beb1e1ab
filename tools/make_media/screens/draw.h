// The screen pictures' side of the drawing kit: their canvas, image filters
// and laid-out text.
#pragma once
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/make_media/common/draw_kit.h"
#include "tools/make_media/common/encode.h"

namespace screens {

using namespace kit;

// Grey antialiasing; text unhinted, so its metrics do not snap to pixels.
class Canvas : public kit::CanvasBase {
public:
    Canvas(int width, int height);
};

media::Image crop(const media::Image& img, int x, int y, int w, int h);
media::Image desaturate(const media::Image& img, double keep, double brightness);
media::Image opaque(const media::Image& img, media::Rgb bg = {255, 255, 255});

struct TextStyle {
    double size = 16;
    Colour fill = pal::navy;
    double outline = 0;  // stroke width drawn behind the fill
    Colour outlineColour = pal::ink;
    double glow = 0;  // width of the soft halo behind everything
    Colour glowColour = pal::sun;
};

struct TextBox {
    double x, y, w, h;  // ink box in user space
};

// Ink box of `text` at the given size, with the pen at (0, 0).
TextBox measure(cairo_t* cr, const Font& font, const std::string& text, double size);
// Pen at (x, baseline).
void drawText(cairo_t* cr, const Font& font, const std::string& text, double x, double baseline, const TextStyle& st);
// Ink box centred horizontally on cx, baseline given.
void drawTextCentred(cairo_t* cr, const Font& font, const std::string& text, double cx, double baseline, const TextStyle& st);
// Ink box centred in the rectangle.
void drawTextInBox(cairo_t* cr, const Font& font, const std::string& text, double x, double y, double w, double h,
                   const TextStyle& st);
// Largest size (at most maxSize) whose ink fits into w x h.
double fitSize(cairo_t* cr, const Font& font, const std::string& text, double w, double h, double maxSize);

}  // namespace screens
