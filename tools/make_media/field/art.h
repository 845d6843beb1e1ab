// The play-field pictures. Every function returns straight RGBA; main.cpp
// keys, checks the size of and encodes the results.
#pragma once
#include <string>
#include <vector>

#include <cairo.h>

#include "tools/make_media/common/encode.h"

namespace field {

// Field backgrounds with their 8-px frame band, 585 x 465, already reduced
// to 5 bits a channel so the 16-bit sprite and the JPEG frame agree.
media::Image drawMountains();
media::Image drawTable();

struct Named {
    std::string name;
    media::Image img;  // transparent where keyed (except the opaque "caraup")
};
std::vector<Named> drawSprites();  // every sprite but the two backgrounds

// Score/time plaques, cut from the background they sit on.
struct Plaques {
    media::Image score1, time1, time2, count2;
};
Plaques drawPlaques(const media::Image& mountains, const media::Image& table);

struct Icons {
    media::Image star, clock, fly, menu;  // transparent outside the shape
};
Icons drawIcons();

// Shared with the icons: the fly at any scale, facing left.
void drawFly(cairo_t* cr, int wingPose);

}  // namespace field
