// Small drawing kit on top of Cairo shared by every screen picture.
#pragma once
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/make_media/common/encode.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace screens {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};
Colour hex(std::uint32_t rgb, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);

// The game's palette.
namespace pal {
inline const Colour ink = hex(0x2b1d14);
inline const Colour skyTop = hex(0x7ec8f0), skyLow = hex(0xd8f1ff);
inline const Colour grass = hex(0x6cc04a), grassDark = hex(0x3f8a2e);
inline const Colour wood = hex(0xc98a4b), woodDark = hex(0x8a5a2b), woodLight = hex(0xe8b878);
inline const Colour sun = hex(0xffd23f), tomato = hex(0xe8553d), orange = hex(0xff8000);
inline const Colour cream = hex(0xfff6e0), navy = hex(0x1f2f6b), white = hex(0xffffff);
}  // namespace pal

// The display font, read straight from its file so the result does not depend
// on the fonts the machine happens to have.
class Font {
public:
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    cairo_font_face_t* face() const { return face_; }

private:
    FT_Library lib_ = nullptr;
    FT_Face ft_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }
    media::Image image() const;  // straight RGBA, with alpha

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColour(cairo_t* cr, Colour c);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);
// Fill the current path with `fill`, then stroke it with the outline.
void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line = pal::ink);
void paintImage(cairo_t* cr, const media::Image& img, double x, double y);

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
