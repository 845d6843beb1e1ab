// Recurring cartoon figures of the game, drawn at any size.
#pragma once
#include <cairo.h>

#include "tools/make_media/screens/draw.h"

namespace screens {

// A friendly fly; `r` is the body radius, `tilt` turns it (radians).
void drawFly(cairo_t* cr, double cx, double cy, double r, double tilt = 0);
// The big red ball of the throw mode.
void drawBall(cairo_t* cr, double cx, double cy, double r);
void drawSun(cairo_t* cr, double cx, double cy, double r);
void drawCloud(cairo_t* cr, double cx, double cy, double s);
// The bonus clock; green adds time, red takes it away.
void drawClock(cairo_t* cr, double cx, double cy, double r, bool green);
// The thrower: a little figure seen from behind with a ball raised.
void drawThrower(cairo_t* cr, double cx, double baseY, double s);
// A fly swatter, handle pointing down from its head centre.
void drawSwatter(cairo_t* cr, double cx, double cy, double s, double angle);
void drawNote(cairo_t* cr, double x, double y, double s, Colour fill);
// Dashed flight trail through three points.
void drawTrail(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2);

// Whole little scenes of the two modes, filling (0,0)-(w,h).
void drawMountainScene(cairo_t* cr, double w, double h);
void drawTableScene(cairo_t* cr, double w, double h);

}  // namespace screens
