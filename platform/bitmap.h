// A decoded picture in 32-bit pixels, with an optional colour key.
// Decodes the formats the game embeds: baseline JPEG, GIF, Windows BMP files
// and headerless device-independent bitmaps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// 0x00RRGGBB
using Colour = std::uint32_t;
constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

class Bitmap {
public:
    Bitmap(int w, int h);                      // filled black
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // kind: "jpg", "gif", "bmp" or "dib". Throws platform::Error when the
    // bytes are not a picture of that kind.
    static std::shared_ptr<Bitmap> decode(const std::uint8_t* data, std::size_t size, std::string_view kind);
    // The same, but the pixels are decoded when first needed; the size is
    // read from the header now. The bytes must outlive the bitmap. With
    // dropPages, their pages are given back once decoded (for bytes mapped
    // from the program file, which are read again should they be touched).
    // Throws as decode() when the header is no picture of that kind; should
    // the rest fail to decode later, the picture stays black.
    static std::shared_ptr<Bitmap> decodeLater(const std::uint8_t* data, std::size_t size, std::string_view kind,
                                               bool dropPages);
    bool decoded() const { return surface_ != nullptr; }

    int width() const { return w_; }
    int height() const { return h_; }
    Colour pixel(int x, int y) const;          // 0x00RRGGBB; (x, y) must be inside
    void setPixel(int x, int y, Colour c);     // opaque
    unsigned alpha(int x, int y) const;        // 0 (transparent) to 255 (opaque)

    // Pixels of exactly this colour are skipped when the bitmap is drawn.
    void setKey(Colour key);
    void clearKey();
    bool keyed() const { return keyed_; }
    Colour key() const { return key_; }
    // Key on the colour of the bottom-left pixel.
    void keyOnBottomLeft() { setKey(pixel(0, height() - 1)); }

    // Changes whenever the pixels or the key are set through this class.
    std::uint64_t stamp() const { return stamp_; }

    void* native() const;                      // SDL_Surface*, ARGB8888; platform only
    static std::shared_ptr<Bitmap> adopt(void* sdlSurface);  // takes ownership; platform only

    // Pixel bytes held by every live bitmap, and by those decoded from a
    // picture's bytes (for the memory benchmark).
    static std::size_t liveBytes();
    static std::size_t decodedBytes();

private:
    Bitmap() = default;
    void own(void* surface, bool decoded) const;
    mutable void* surface_ = nullptr;
    mutable int w_ = 0, h_ = 0;
    // Not yet decoded: where the picture's bytes are.
    mutable const std::uint8_t* source_ = nullptr;
    std::size_t sourceSize_ = 0;
    std::string kind_;
    bool dropPages_ = false;
    mutable bool decoded_ = false;
    mutable std::uint64_t stamp_ = 0;
    bool keyed_ = false;
    Colour key_ = 0;
};

// Gives back the whole pages inside [data, data + size) of bytes mapped from
// a file; they are read from the file again if touched.
void dropPages(const void* data, std::size_t size);

// Writes the bitmap as a PNG file (screenshots); false when it cannot.
bool savePng(const Bitmap& bitmap, const std::string& path);

}  // namespace platform
