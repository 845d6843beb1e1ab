// Fonts and text. The display font file is made available to this program
// only (in the program's own table of faces) under a face name of our choosing;
// faces the system lacks fall back to a substitute, without a message.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"

namespace platform {

// Latin-1 (the game's 8-bit text) to UTF-8, as the font renderer and SDL take it.
std::string toUtf8(std::string_view latin1);

class Fonts {
public:
    Fonts();
    ~Fonts();
    // Starts loading the system's font configuration on a thread (else it
    // loads at the first need of it, which then waits for that thread).
    void prepare();
    // Registers a TrueType file under `faceName`. Returns false (and
    // registers nothing) when no regular file is there or the file is not a font.
    bool installAppFont(const std::string& path, const std::string& faceName);
    // The file that will be used for a face: the registered one, a system
    // face of that family, or the substitute.
    std::string fileFor(const std::string& faceName) const;
    bool hasFace(const std::string& faceName) const;   // false means the substitute is used

    // Renders one line of text, anti-aliased, with transparent background.
    // heightPx is the character height (em) in pixels.
    std::shared_ptr<Bitmap> render(const std::string& text, const std::string& faceName, int heightPx, Colour colour);
    // Width and height of a line of text as render() would draw it.
    void measure(const std::string& text, const std::string& faceName, int heightPx, int& w, int& h);
    // Advance of each Latin-1 character on its own, cached per face and size:
    // a cheap first guess of where a long text runs to. Kerning, ligatures
    // and invisible characters make the real layout differ, so measure()
    // has the last word.
    const std::array<int, 256>& advances(const std::string& faceName, int heightPx);
    // Bytes of text that render() and measure() have laid out since start,
    // so that tests can see how much of a text an operation went through.
    std::uint64_t laidOutBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
