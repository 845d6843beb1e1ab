/*
 * Builds small DIB, BMP and GIF pictures byte by byte and checks that Bitmap decodes them to
 * hand-written pixel lists. The builders stack: rows go into dib(), whose result can go through
 * withFileHeader() to become a BMP, and the tests then patch or cut those bytes to make top-down
 * or broken input. Expected lists run row by row from the top left, the order pixelsOf() reads in,
 * while the stored rows mostly run bottom first. Further tests compare decodeLater() with
 * decode(), run the repository's own media through both, and cover keys, alpha and PNG saving.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"

using platform::Bitmap;
using platform::Colour;
using platform::rgb;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first: 0x4210 goes out as 0x10, 0x42. Bits above the sixteenth are
// dropped by the casts, which put32 relies on only for its high half, already shifted down.
void put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A headerless bitmap: 40-byte header, masks, palette, then `rows` as stored
// (bottom-up, each padded to four bytes by the caller).
Bytes dib(int w, int h, int bits, std::uint32_t compression, const std::vector<std::uint32_t>& masks,
          const std::vector<std::uint32_t>& palette, const Bytes& rows) {
    Bytes b;
    put32(b, 40);
    // Width lands at offset 4, height at 8 and the bit count at 14. Tests below overwrite bytes at
    // these offsets, so the field order here must not shift.
    put32(b, std::uint32_t(w));
    put32(b, std::uint32_t(h));
    put16(b, 1);
    put16(b, unsigned(bits));
    put32(b, compression);
    put32(b, std::uint32_t(rows.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, std::uint32_t(palette.size()));
    put32(b, 0);
    // Masks come straight after the 40 header bytes and before the palette. Three masks make 12
    // bytes, so the rows of a bit-field picture start at 40 + 12 = 52.
    for (auto m : masks) put32(b, m);
    for (auto c : palette) put32(b, c);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Puts the 14-byte BMP file header in front of a headerless bitmap. `headerAndTables` is the
// distance from the start of `d` to its rows: 40 with no tables, 52 with three masks. It must
// match what dib() wrote, since it becomes the pixel offset stored in the file.
Bytes withFileHeader(const Bytes& d, std::size_t headerAndTables) {
    Bytes b{'B', 'M'};
    put32(b, std::uint32_t(14 + d.size()));
    put32(b, 0);
    put32(b, std::uint32_t(14 + headerAndTables));
    b.insert(b.end(), d.begin(), d.end());
    return b;
}

// 3 x 2, 24 bits. Top row red, green, blue; bottom row white, black, (10, 20, 30).
Bytes dib24() {
    // Three pixels take 9 bytes, so three zero bytes pad each row to 12.
    const Bytes rows = {
        255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 0,  // bottom row first, BGR
        0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
    };
    return dib(3, 2, 24, 0, {}, {}, rows);
}
// Listed top row first, the reverse of the stored order.
const std::vector<Colour> expected24 = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                        rgb(255, 255, 255), rgb(0, 0, 0), rgb(10, 20, 30)};

// 3 x 2, 16 bits 5-5-5. The top bit is not part of any mask and must not
// leak into blue or green; a 5-bit 16 widens to 16 * 255 / 31 = 131.
Bytes rows555() {
    // Bottom row first: blue, grey, black, then red, green, blue. The last value, 0x801F, is blue
    // with the spare top bit set and must still decode to plain blue. Three pixels are 6 bytes, so
    // one extra zero word pads each row to 8.
    Bytes r;
    for (unsigned v : {0x001Fu, 0x4210u, 0x0000u}) put16(r, v);
    put16(r, 0);
    for (unsigned v : {0x7C00u, 0x03E0u, 0x801Fu}) put16(r, v);
    put16(r, 0);
    return r;
}
const std::vector<Colour> expected555 = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                         rgb(0, 0, 255), rgb(131, 131, 131), rgb(0, 0, 0)};
// Same rows described in two ways: compression 3 with explicit masks here, compression 0 without
// masks below. Both must give expected555.
Bytes dib555Fields() { return dib(3, 2, 16, 3, {0x7C00, 0x03E0, 0x001F}, {}, rows555()); }
Bytes dib555Plain() { return dib(3, 2, 16, 0, {}, {}, rows555()); }

// 3 x 2, 8 bits with a four-colour palette: the rows start after the palette.
Bytes dib8() {
    // Palette indexes, bottom row first, with one padding byte a row. A palette entry 0x00112233
    // is written as 33 22 11 00, that is blue, green, red, zero, so index 0 reads back as
    // rgb(0x11, 0x22, 0x33). Four entries take 16 bytes and push the rows to offset 56.
    const Bytes rows = {3, 2, 1, 0, 0, 1, 2, 0};
    return dib(3, 2, 8, 0, {}, {0x00112233, 0x00FF0000, 0x0000FF00, 0x000000FF}, rows);
}
const std::vector<Colour> expected8 = {rgb(0x11, 0x22, 0x33), rgb(255, 0, 0), rgb(0, 255, 0),
                                       rgb(0, 0, 255), rgb(0, 255, 0), rgb(255, 0, 0)};

// Reads through pixel(), so on a bitmap from decodeLater() this is also what makes the decoding
// happen.
std::vector<Colour> pixelsOf(const Bitmap& b) {
    std::vector<Colour> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, y));
    return out;
}

bool allOpaque(const Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.alpha(x, y) != 255) return false;
    return true;
}

// 2 x 2 GIF89a, global table of four colours, LZW codes written 3 bits wide
// with a clear code often enough that the width never grows.
Bytes gif2x2() {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16(b, 2);
    put16(b, 2);
    // 0x91 says a global colour table follows and that it holds four entries; the next line
    // supplies them as 12 bytes, in red, green, blue order.
    b.insert(b.end(), {0x91, 0, 0});
    b.insert(b.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50});
    b.push_back(0x2C);
    put16(b, 0);
    put16(b, 0);
    put16(b, 2);
    put16(b, 2);
    b.push_back(0);
    b.push_back(2);  // minimum code size
    Bytes data;
    unsigned acc = 0, nbits = 0;
    // With a minimum code size of 2, code 4 clears the table and 5 ends the data; 0 to 3 are the
    // four colours in pixel order. Codes are packed from the low bit up: 4, 0, 1 give 4 + (1 << 6)
    // = 0x44 as the first byte, with one bit carried over.
    for (unsigned code : {4u, 0u, 1u, 4u, 2u, 3u, 5u}) {
        acc |= code << nbits;
        nbits += 3;
        while (nbits >= 8) {
            data.push_back(std::uint8_t(acc));
            acc >>= 8;
            nbits -= 8;
        }
    }
    // Seven codes of 3 bits are 21 bits: two full bytes and 5 bits left, which need a third byte
    // or the end code is lost.
    if (nbits) data.push_back(std::uint8_t(acc));
    // The data goes in one sub-block led by its length, here 3. The zero after it ends the list of
    // sub-blocks and 0x3B ends the file.
    b.push_back(std::uint8_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

std::shared_ptr<Bitmap> decode(const Bytes& b, const char* kind) { return Bitmap::decode(b.data(), b.size(), kind); }

}  // namespace

TEST(BitmapDecode, EachKindGivesTheStoredPixels) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* kind;
        int w, h;
        std::vector<Colour> pixels;
    };
    const Case cases[] = {
        {"dib 24 bits", dib24(), "dib", 3, 2, expected24},
        {"bmp 24 bits", withFileHeader(dib24(), 40), "bmp", 3, 2, expected24},
        {"dib 5-5-5 bit fields", dib555Fields(), "dib", 3, 2, expected555},
        {"bmp 5-5-5 bit fields", withFileHeader(dib555Fields(), 52), "bmp", 3, 2, expected555},
        {"dib 16 bits without masks", dib555Plain(), "dib", 3, 2, expected555},
        {"dib 8 bits with palette", dib8(), "dib", 3, 2, expected8},
        {"gif", gif2x2(), "gif", 2, 2, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(200, 100, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = decode(c.bytes, c.kind);
        // Leaves the whole test on a null result, since the checks below dereference it.
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width(), c.w);
        EXPECT_EQ(b->height(), c.h);
        EXPECT_EQ(pixelsOf(*b), c.pixels);
        EXPECT_TRUE(allOpaque(*b));
        // Decoding alone sets no key colour, not even for the GIF.
        EXPECT_FALSE(b->keyed());
    }
}

TEST(BitmapDecode, TopDownDibKeepsRowOrder) {
    Bytes d = dib24();
    // Negative height: rows stored top first.
    const std::uint32_t minus2 = std::uint32_t(-2);
    // Overwrites the height at offset 8 with -2, stored as FE FF FF FF. The rows stay as they
    // were, so the white pixel that was bottom left now comes out at the top left.
    for (int i = 0; i < 4; ++i) d[8 + i] = std::uint8_t(minus2 >> (8 * i));
    auto b = decode(d, "dib");
    EXPECT_EQ(b->pixel(0, 0), rgb(255, 255, 255));
    EXPECT_EQ(b->pixel(0, 1), rgb(255, 0, 0));
}

TEST(BitmapDecode, BadBytesRaiseTheBitmapError) {
    const Bytes garbage(64, 0x5A);
    Bytes truncated = withFileHeader(dib24(), 40);
    // Of 78 bytes 68 remain: both headers, the first stored row and 2 bytes of the second. The
    // header is therefore whole and only the pixel data runs short.
    truncated.resize(truncated.size() - 10);
    Bytes shortDib = dib24();
    // Shorter than the 40-byte header itself.
    shortDib.resize(30);
    Bytes gifCut = gif2x2();
    // Keeps the signature and the size but ends before the colour table.
    gifCut.resize(12);
    const std::pair<Bytes, const char*> cases[] = {
        {garbage, "jpg"}, {garbage, "gif"}, {garbage, "bmp"}, {garbage, "dib"},
        {truncated, "bmp"}, {shortDib, "dib"}, {gifCut, "gif"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'}, "jpg"},  // a JPEG cut inside its first segment
        {dib24(), "bmp"},                                    // no file header
        {dib24(), "png"},                                    // not a kind we decode
    };
    for (const auto& [bytes, kind] : cases) {
        SCOPED_TRACE(std::string(kind) + ", " + std::to_string(bytes.size()) + " bytes");
        // Written out instead of EXPECT_THROW because the message has to match as well as the
        // type.
        try {
            decode(bytes, kind);
            ADD_FAILURE() << "decoded";
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
    EXPECT_THROW(Bitmap::decode(nullptr, 0, "bmp"), platform::Error);
}

// The size each file declares in its own header, or -1.
std::pair<int, int> declaredSize(const Bytes& b, const std::string& kind) {
    // Reads `n` bytes, lowest first, by starting at the highest: 2C 01 gives 0x012C, which is 300.
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
        return v;
    };
    // A top-down bitmap stores its height as a negative number; the decoded height is positive.
    auto abs32 = [](std::uint32_t v) { return int(v) < 0 ? -int(v) : int(v); };
    // The same two fields as in a DIB, moved along by the 14-byte file header: 4 becomes 18 and 8
    // becomes 22. Each size check keeps the reads inside the buffer.
    if (kind == "bmp" && b.size() > 26) return {int(le(18, 4)), abs32(le(22, 4))};
    if (kind == "dib" && b.size() > 12) return {int(le(4, 4)), abs32(le(8, 4))};
    if (kind == "gif" && b.size() > 10) return {int(le(6, 2)), int(le(8, 2))};
    if (kind == "jpg")
        for (std::size_t i = 2; i + 9 < b.size() && b[i] == 0xFF;) {
            // Walks the JPEG segments from just after the two-byte start marker until a frame
            // header turns up. There the height is at +5 and the width at +7, both high byte
            // first; the loop condition keeps these reads in range.
            const unsigned marker = b[i + 1];
            if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
                return {b[i + 7] << 8 | b[i + 8], b[i + 5] << 8 | b[i + 6]};
            // A segment's length counts its own two bytes but not the marker, hence the 2: a first
            // segment of length 16 moves on from 2 to 20.
            i += 2 + (std::size_t(b[i + 2]) << 8 | b[i + 3]);
        }
    return {-1, -1};
}

// No JPEG encoder is at hand here, and the game's 5-5-5 skin and sprites are
// what matters: check every medium in the repository against its header.
TEST(BitmapDecode, RepositoryMediaDecodeToTheirDeclaredSize) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"pictures", "sprites"}) {
        const fs::path dir = fs::path(TOBRIK_SOURCE_DIR) / "assets/media" / sub;
        // A checkout without this folder is not an error; its files are just not checked.
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    }
    int jpegs = 0;
    for (const auto& f : files) {
        const std::string kind = f.extension().string().substr(1);
        // The comparison is exact, so an extension in capitals is passed over.
        if (kind != "jpg" && kind != "gif" && kind != "bmp" && kind != "dib") continue;
        SCOPED_TRACE(f.filename().string());
        std::ifstream in(f, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto [w, h] = declaredSize(bytes, kind);
        ASSERT_GT(w, 0) << "no size in the header";
        auto b = decode(bytes, kind.c_str());
        EXPECT_EQ(b->width(), w);
        EXPECT_EQ(b->height(), h);
        EXPECT_TRUE(allOpaque(*b));
        // The count goes up for JPEGs only, because the left side is tested first; the cut below
        // is tried on the first one.
        if (kind == "jpg" && jpegs++ == 0) {
            const Bytes cut(bytes.begin(), bytes.begin() + 20);
            EXPECT_THROW(decode(cut, "jpg"), platform::Error);
        }
    }
    // Reached after the other kinds have been checked, so their failures still show.
    if (jpegs == 0) GTEST_SKIP() << "no JPEG pictures in the repository yet";
}

// Decoding later must give what decoding now gives, take its size from the
// header without decoding (for auto-size), raise at once for a bad header
// and stay black when only the rest of the picture is bad.
TEST(BitmapDecode, LaterGivesTheSamePictureWhenItsPixelsAreFirstNeeded) {
    namespace fs = std::filesystem;
    std::vector<std::pair<Bytes, std::string>> pictures = {
        {dib24(), "dib"}, {withFileHeader(dib24(), 40), "bmp"}, {dib555Fields(), "dib"}, {dib8(), "dib"}};
    std::error_code ec;
    for (const char* sub : {"pictures", "sprites"}) {
        const fs::path dir = fs::path(TOBRIK_SOURCE_DIR) / "assets/media" / sub;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string kind = e.path().extension().string().substr(1);
            if (kind == "jpg" || kind == "bmp" || kind == "dib")
                pictures.emplace_back(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), kind);
        }
    }
    for (const auto& [bytes, kind] : pictures) {
        SCOPED_TRACE(kind + ", " + std::to_string(bytes.size()) + " bytes");
        auto now = decode(bytes, kind.c_str());
        auto later = Bitmap::decodeLater(bytes.data(), bytes.size(), kind, false);
        // Checked before and after the size is read: asking for width and height must not start
        // the decoding, while reading pixels must.
        EXPECT_FALSE(later->decoded());
        EXPECT_EQ(later->width(), now->width());
        EXPECT_EQ(later->height(), now->height());
        EXPECT_FALSE(later->decoded());
        EXPECT_EQ(pixelsOf(*later), pixelsOf(*now));
        EXPECT_TRUE(later->decoded());
    }
    const Bytes garbage(64, 0x5A);
    // The error has to come from decodeLater() itself, not from the first pixel read.
    for (const char* kind : {"jpg", "bmp", "dib", "gif"}) EXPECT_THROW(Bitmap::decodeLater(garbage.data(), garbage.size(), kind, false), platform::Error);
    Bytes badBody = dib24();
    badBody[14] = 7;   // 7 bits a pixel: the header's size is there, the rows cannot be read
    auto black = Bitmap::decodeLater(badBody.data(), badBody.size(), "dib", false);
    // Six black pixels for the 3 x 2 picture, and reading them must not throw.
    EXPECT_EQ(pixelsOf(*black), std::vector<Colour>(6, 0));
}

TEST(Bitmap, PixelsKeysAndAlpha) {
    Bitmap b(4, 3);
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.height(), 3);
    EXPECT_EQ(pixelsOf(b), std::vector<Colour>(12, 0));
    EXPECT_TRUE(allOpaque(b));

    b.setPixel(0, 2, rgb(59, 59, 59));
    b.setPixel(3, 0, 0xAB123456u);  // bits above the colour are not stored as colour
    EXPECT_EQ(b.pixel(0, 2), rgb(59, 59, 59));
    EXPECT_EQ(b.pixel(3, 0), 0x123456u);
    EXPECT_EQ(b.alpha(3, 0), 255u);

    EXPECT_FALSE(b.keyed());
    // Takes the colour at (0, 2), the bottom-left pixel of this 4 x 3 bitmap, set above.
    b.keyOnBottomLeft();
    EXPECT_TRUE(b.keyed());
    EXPECT_EQ(b.key(), rgb(59, 59, 59));
    b.setKey(rgb(0, 255, 0));
    EXPECT_EQ(b.key(), rgb(0, 255, 0));
    b.clearKey();
    EXPECT_FALSE(b.keyed());
}

TEST(Bitmap, SavesPng) {
    auto b = decode(dib24(), "dib");
    const std::string path = testing::TempDir() + "bitmap_test_shot.png";
    ASSERT_TRUE(platform::savePng(*b, path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with one non-letter byte, so the name begins at the second.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::filesystem::remove(path);
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(platform::savePng(*b, "/nonexistent-dir/shot.png"));
}
