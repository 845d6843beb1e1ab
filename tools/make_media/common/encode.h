// Encoders for the generated media: every picture, sprite, icon and cursor
// format the game embeds, written from plain 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace media {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Straight (not premultiplied) RGBA, rows top-down, 4 bytes a pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Image() = default;
    Image(int width, int height) : w(width), h(height), px(std::size_t(width) * height * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 4]; }
};

// Cairo ARGB32 (premultiplied, native-endian) to straight RGBA.
Image fromCairoArgb32(const unsigned char* data, int w, int h, int stride);

// Every pixel that is less than half covered becomes the key colour; the
// rest become fully opaque. No opaque pixel is left equal to the key, so the
// key never punches holes into the picture itself.
Image flattenKeyed(const Image& img, Rgb key);
// Composes over a solid colour and drops alpha.
Image flattenOver(const Image& img, Rgb background);

Bytes encodeJpeg(const Image& img, int quality = 90);     // baseline JFIF, 3 components
Bytes encodeGif(const Image& img);                         // GIF89a, one image, global table, no extensions
Bytes encodeBmp24(const Image& img);                       // BMP file, 24 bits
Bytes encodeBmp16(const Image& img);                       // BMP file, 16 bits, bit fields 5-5-5
Bytes encodeDib24(const Image& img);                       // 40-byte header + rows, no file header
Bytes encodeDib16(const Image& img);                       // 40-byte header + 3 masks + rows
Bytes encodeIco24(const Image& img);                       // one 24-bit image (32 x 32)
Bytes encodeCur(const Image& img, int hotX, int hotY);     // one 32-bit image with its hot spot

void writeFile(const std::string& path, const Bytes& bytes);  // creates parent folders

}  // namespace media
