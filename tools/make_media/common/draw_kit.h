// Drawing kit on top of Cairo shared by the picture generators: colours, the
// base palette, canvases, the display font and a few path and fill helpers.
#pragma once
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/make_media/common/encode.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace kit {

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

inline constexpr const char* kDisplayFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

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

// An ARGB32 surface with round joins and caps. The generators differ in
// antialiasing and font options, so each derives its own Canvas.
class CanvasBase {
public:
    CanvasBase(int width, int height);
    ~CanvasBase();
    CanvasBase(const CanvasBase&) = delete;
    CanvasBase& operator=(const CanvasBase&) = delete;
    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }
    media::Image image() const;  // straight RGBA, with alpha

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A new premultiplied ARGB32 surface holding `img`; the caller destroys it.
cairo_surface_t* toSurface(const media::Image& img);

void setColour(cairo_t* cr, Colour c);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);  // adds a sub-path
// Fill the current path with `fill`, then stroke it with the outline.
void fillStroke(cairo_t* cr, Colour fill, double lineWidth, Colour line = pal::ink);
// These two only set the source; the caller fills or paints.
void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);
void radialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, Colour inner,
                    Colour outer);
void paintImage(cairo_t* cr, const media::Image& img, double x, double y);

// Small deterministic generator for scattered details.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    double next();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint32_t s_;
};

}  // namespace kit
