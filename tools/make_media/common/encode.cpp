/*
 * Turns RGBA images into the bytes of JPEG, GIF, DIB, BMP, icon and cursor files, and writes such
 * bytes to disk. Images from Cairo first lose their premultiplication in fromCairoArgb32. The
 * JPEG, GIF, DIB and BMP encoders ignore alpha, so flattenKeyed or flattenOver has to settle
 * transparency beforehand if it matters. The bitmap formats are built in layers: pixel rows, then
 * an info header that needs their size, then a file header or icon directory that needs the size
 * of both.
 */
#include "tools/make_media/common/encode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace media {
namespace {

// Low byte first whatever the host's byte order, as these formats require. Bits above the 16th are
// dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Writes the 40-byte bitmap info header. The positive height means that rows are stored bottom-up,
// which the row builders follow. Icons pass a heightFactor of 2 because their height counts the
// colour and mask rows together.
Bytes infoHeader(const Image& img, int bits, std::uint32_t compression, std::uint32_t imageBytes, int heightFactor = 1) {
    Bytes b;
    put32(b, 40);
    put32(b, std::uint32_t(img.w));
    put32(b, std::uint32_t(img.h * heightFactor));
    put16(b, 1);
    put16(b, unsigned(bits));
    put32(b, compression);
    put32(b, imageBytes);
    put32(b, 3780);  // 96 dpi
    put32(b, 3780);
    put32(b, 0);
    put32(b, 0);
    return b;
}

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes.
int rowBytes(int w, int bits) { return ((w * bits + 31) / 32) * 4; }

Bytes rows24(const Image& img) {
    const int stride = rowBytes(img.w, 24);
    // Zero-filled, so the padding at the end of each row needs no further writing.
    Bytes b(std::size_t(stride) * img.h, 0);
    for (int y = 0; y < img.h; ++y) {
        // The image's top row goes last, and each pixel below is stored as blue, green, red.
        std::uint8_t* row = &b[std::size_t(img.h - 1 - y) * stride];
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            row[x * 3 + 0] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }
    return b;
}

Bytes rows16(const Image& img) {
    const int stride = rowBytes(img.w, 16);
    Bytes b(std::size_t(stride) * img.h, 0);
    for (int y = 0; y < img.h; ++y) {
        std::uint8_t* row = &b[std::size_t(img.h - 1 - y) * stride];
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // Round to the nearest 5-bit level.
            const unsigned r = (p[0] * 31u + 127u) / 255u, g = (p[1] * 31u + 127u) / 255u, bl = (p[2] * 31u + 127u) / 255u;
            // Five bits per channel with the top bit unused, matching the masks that encodeDib16
            // writes. A channel of 128 becomes (3968 + 127) / 255 = 16.
            const unsigned v = (r << 10) | (g << 5) | bl;
            row[x * 2] = v & 0xFF;
            row[x * 2 + 1] = (v >> 8) & 0xFF;
        }
    }
    return b;
}

// The 14-byte file header; offset counts from the start of the file to the first pixel row.
Bytes fileHeader(std::uint32_t total, std::uint32_t offset) {
    Bytes b{'B', 'M'};
    put32(b, total);
    put32(b, 0);
    put32(b, offset);
    return b;
}

void append(Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace

Image fromCairoArgb32(const unsigned char* data, int w, int h, int stride) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            const unsigned a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            std::uint8_t* p = img.at(x, y);
            // Fully transparent pixels carry no colour to recover, and dividing by their alpha
            // would be a division by zero.
            if (a == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else {
                // Undoes the premultiplication, with a / 2 added for rounding: 100 at alpha 128
                // gives (25500 + 64) / 128 = 199. The cap covers a channel that is larger than its
                // alpha.
                p[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
                p[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
                p[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
                p[3] = std::uint8_t(a);
            }
        }
    }
    return img;
}

// Makes every pixel opaque, with the key colour standing for transparency. Alpha below 128 becomes
// the key; anything else keeps its colour at full strength.
Image flattenKeyed(const Image& img, Rgb key) {
    Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            std::uint8_t* q = out.at(x, y);
            if (p[3] < 128) {
                q[0] = key.r, q[1] = key.g, q[2] = key.b;
            } else {
                q[0] = p[0], q[1] = p[1], q[2] = p[2];
                // A visible pixel that happens to have the key colour would vanish, so the lowest
                // bit of its green is flipped: 255, 0, 255 becomes 255, 1, 255.
                if (q[0] == key.r && q[1] == key.g && q[2] == key.b) q[1] = std::uint8_t(q[1] ^ 1);
            }
            q[3] = 255;
        }
    return out;
}

Image flattenOver(const Image& img, Rgb bg) {
    Image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            std::uint8_t* q = out.at(x, y);
            const unsigned a = p[3];
            // Weights the pixel by a and the background by 255 - a, rounded to nearest, so alpha 0
            // gives exactly the background and 255 exactly the pixel.
            q[0] = std::uint8_t((p[0] * a + bg.r * (255 - a) + 127) / 255);
            q[1] = std::uint8_t((p[1] * a + bg.g * (255 - a) + 127) / 255);
            q[2] = std::uint8_t((p[2] * a + bg.b * (255 - a) + 127) / 255);
            q[3] = 255;
        }
    return out;
}

Bytes encodeJpeg(const Image& img, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // Installs the library's stock handlers, which end the process on a fatal error rather than
    // return to this code.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(img.w);
    cinfo.image_height = JDIMENSION(img.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and coding
    // options come after, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = FALSE;  // keep it baseline with the standard tables
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(img.w) * 3);
    // The library advances next_scanline with each row written, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            row[x * 3] = p[0], row[x * 3 + 1] = p[1], row[x * 3 + 2] = p[2];
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after the finish call. The library allocated the
    // buffer but destroying cinfo does not release it, hence the separate free.
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

namespace {

// Median cut to at most 256 colours; deterministic for the same pixels.
struct Box {
    std::vector<std::uint32_t> colours;
};

// Repeatedly halves the box with the widest spread in a single channel, until there are 256 boxes
// or none has any spread left. Each box then gives its average as one palette entry, so an image
// with few colours may give fewer than 256 and an empty one gives none.
std::vector<Rgb> medianCut(const Image& img) {
    std::vector<std::uint32_t> all;
    all.reserve(std::size_t(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            all.push_back((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    std::vector<Box> boxes{Box{std::move(all)}};
    // Channel 0 is red, 1 green and 2 blue, taken from the packed 0xRRGGBB value.
    auto channel = [](std::uint32_t c, int ch) { return int((c >> (16 - 8 * ch)) & 0xFF); };
    while (boxes.size() < 256) {
        int best = -1, bestRange = 0, bestCh = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (auto c : boxes[i].colours) lo = std::min(lo, channel(c, ch)), hi = std::max(hi, channel(c, ch));
                // Strictly greater, so on a tie the earlier box and channel win and the result is
                // repeatable.
                if (hi - lo > bestRange) bestRange = hi - lo, best = int(i), bestCh = ch;
            }
        }
        if (best < 0) break;
        auto& cs = boxes[std::size_t(best)].colours;
        std::sort(cs.begin(), cs.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Equal channel values are ordered by the whole colour, so the sorted order does not
            // depend on the sort's handling of ties.
            return channel(a, bestCh) != channel(b, bestCh) ? channel(a, bestCh) < channel(b, bestCh) : a < b;
        });
        // Splits by count: five entries leave two here and move three up, and neither half is
        // empty as the box had at least two. This must be finished before the push_back, which may
        // move the boxes and leave cs dangling.
        Box upper{std::vector<std::uint32_t>(cs.begin() + std::ptrdiff_t(cs.size() / 2), cs.end())};
        cs.resize(cs.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> pal;
    for (auto& b : boxes) {
        if (b.colours.empty()) continue;
        unsigned long sum[3] = {0, 0, 0};
        for (auto c : b.colours)
            for (int ch = 0; ch < 3; ++ch) sum[ch] += unsigned(channel(c, ch));
        const unsigned long n = b.colours.size();
        // The mean of each channel, with n / 2 added to round to nearest.
        pal.push_back({std::uint8_t((sum[0] + n / 2) / n), std::uint8_t((sum[1] + n / 2) / n), std::uint8_t((sum[2] + n / 2) / n)});
    }
    return pal;
}

// giflib's output callback: UserData is the pointer given to EGifOpen. Returning the full length
// reports success.
int writeToBytes(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

}  // namespace

Bytes encodeGif(const Image& img) {
    std::vector<Rgb> pal = medianCut(img);
    // The colour map below always has 256 entries, so a shorter palette is padded.
    pal.resize(256);
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, writeToBytes, &err);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    EGifSetGifVersion(gif, true);
    std::array<GifColorType, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[std::size_t(i)] = {pal[std::size_t(i)].r, pal[std::size_t(i)].g, pal[std::size_t(i)].b};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    if (EGifPutScreenDesc(gif, img.w, img.h, 8, 0, map) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, img.w, img.h, false, nullptr) == GIF_ERROR)
        throw std::runtime_error("GIF header failed");
    std::vector<GifPixelType> line(std::size_t(img.w));
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            int best = 0, bestD = 1 << 30;
            for (int i = 0; i < 256; ++i) {
                const int dr = p[0] - pal[std::size_t(i)].r, dg = p[1] - pal[std::size_t(i)].g, db = p[2] - pal[std::size_t(i)].b;
                // Squared distance weighted by channel: a difference of 10 costs 400 in green, 300
                // in red and 200 in blue. The largest possible sum is 585225, well under the
                // starting value, and ties keep the lower index.
                const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (d < bestD) bestD = d, best = i;
            }
            line[std::size_t(x)] = GifPixelType(best);
        }
        if (EGifPutLine(gif, line.data(), img.w) == GIF_ERROR) throw std::runtime_error("GIF line failed");
    }
    // giflib made its own copy of the map for the screen descriptor, so this one can go.
    GifFreeMapObject(map);
    // Closing writes the end of the stream, so out is complete only after this call.
    EGifCloseFile(gif, &err);
    return out;
}

Bytes encodeDib24(const Image& img) {
    Bytes px = rows24(img);
    Bytes b = infoHeader(img, 24, 0, std::uint32_t(px.size()));
    append(b, px);
    return b;
}

Bytes encodeDib16(const Image& img) {
    Bytes px = rows16(img);
    // Compression 3 says that three colour masks follow the header, for red, green and blue in
    // that order. Without them a reader could not tell how the 16 bits are divided.
    Bytes b = infoHeader(img, 16, 3, std::uint32_t(px.size()));
    put32(b, 0x7C00);
    put32(b, 0x03E0);
    put32(b, 0x001F);
    append(b, px);
    return b;
}

Bytes encodeBmp24(const Image& img) {
    Bytes dib = encodeDib24(img);
    Bytes b = fileHeader(std::uint32_t(14 + dib.size()), 14 + 40);
    append(b, dib);
    return b;
}

Bytes encodeBmp16(const Image& img) {
    Bytes dib = encodeDib16(img);
    // The pixels start 12 bytes later than in the 24-bit file, after the three masks: 14 + 40 + 12
    // = 66.
    Bytes b = fileHeader(std::uint32_t(14 + dib.size()), 14 + 40 + 12);
    append(b, dib);
    return b;
}

namespace {
// Builds a complete file with a single image. At 24 bits the mask alone carries transparency;
// otherwise 32-bit pixels keep their alpha and the mask is written as well.
Bytes iconEntry(const Image& img, bool cursor, int hotX, int hotY, int bits) {
    // Image: header with doubled height, XOR rows, AND mask rows.
    Bytes xorRows;
    if (bits == 24) {
        xorRows = rows24(img);
    } else {
        const int stride = img.w * 4;
        xorRows.assign(std::size_t(stride) * img.h, 0);
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const std::uint8_t* p = img.at(x, y);
                std::uint8_t* q = &xorRows[std::size_t(img.h - 1 - y) * stride + x * 4];
                q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
            }
    }
    const int maskStride = rowBytes(img.w, 1);
    Bytes mask(std::size_t(maskStride) * img.h, 0);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3] < 128) mask[std::size_t(img.h - 1 - y) * maskStride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    Bytes data = infoHeader(img, bits, 0, std::uint32_t(xorRows.size() + mask.size()), 2);
    append(data, xorRows);
    append(data, mask);

    Bytes b;
    put16(b, 0);
    // The type field: 2 marks a cursor, 1 an icon. The next field is the number of images.
    put16(b, cursor ? 2 : 1);
    put16(b, 1);
    // Size fields are one byte each, so 256 is stored as 0, which the format reads as 256.
    b.push_back(std::uint8_t(img.w));
    b.push_back(std::uint8_t(img.h));
    b.push_back(0);
    b.push_back(0);
    // These two fields depend on the type: the hot spot for a cursor, colour planes and bits per
    // pixel for an icon.
    put16(b, cursor ? unsigned(hotX) : 1);
    put16(b, cursor ? unsigned(hotY) : unsigned(bits));
    put32(b, std::uint32_t(data.size()));
    // The image data starts right after the 6-byte header and the single 16-byte directory entry.
    put32(b, 6 + 16);
    append(b, data);
    return b;
}
}  // namespace

Bytes encodeIco24(const Image& img) { return iconEntry(img, false, 0, 0, 24); }
Bytes encodeCur(const Image& img, int hotX, int hotY) { return iconEntry(img, true, hotX, hotY, 32); }

void writeFile(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also ends up here, as writing to an unopened stream leaves it in a failed
    // state.
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace media
