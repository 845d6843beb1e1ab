// The display for the real window. Left to itself SDL falls back to an
// invisible driver when no display can be had, and waits without end for an
// X server that accepts a connection and never answers it; the game would
// then run on unseen. This starts SDL's video within a bound and says why
// it could not.
#pragma once
#include <string>

namespace platform {

// Starts SDL's video on a display that can show a window. Returns "" when it
// is up; otherwise one line that names the display (or the video driver) and
// why, with the video left down. A driver named in SDL_VIDEODRIVER is taken
// as asked, the invisible "offscreen" and "dummy" too.
std::string openDisplay();

}  // namespace platform
