/*
 * Turns picture bytes (JPEG, GIF, BMP or a bare DIB) into 32-bit ARGB SDL surfaces and gives
 * access to their pixels. A picture is decoded at once, or only its header is read and the pixels
 * wait until native() is first called, which pixel reads, writes and PNG saving all go through.
 * The caller's source bytes must therefore stay readable until that first call. Surfaces enter a
 * Bitmap through own(), which also keeps the process-wide byte counters that the destructor takes
 * down again.
 */
#include "platform/bitmap.h"

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>

#include "platform/error.h"

namespace platform {
namespace {

constexpr Uint32 Opaque = 0xFF000000u;

std::atomic<std::size_t> allBytes{0}, decodedPixelBytes{0};
std::atomic<std::uint64_t> stamps{0};

// Numbers start at 1, so a stamp of 0 can mean "not stamped yet", which own() relies on.
std::uint64_t nextStamp() { return stamps.fetch_add(1, std::memory_order_relaxed) + 1; }

SDL_Surface* sdl(void* p) { return static_cast<SDL_Surface*>(p); }

[[noreturn]] void invalid() { throw Error("Bitmap image is not valid"); }

SDL_Surface* newSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw Error(std::string("Out of memory for a bitmap: ") + SDL_GetError());
    return s;
}

// Any surface to our ARGB8888; frees the original.
SDL_Surface* toArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Pictures are opaque: keys are ours to set, so drop any the loader brought.
void makeOpaque(SDL_Surface* s) {
    SDL_SetColorKey(s, SDL_FALSE, 0);
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] |= Opaque;
    }
}

// mgr must stay the first member: libjpeg hands back only a pointer to it, and jpegFail casts that
// pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// Swallows warnings and trace messages, so damaged data that libjpeg can work around still yields
// a picture.
void jpegQuiet(j_common_ptr, int) {}

// Kept free of C++ objects with destructors: the error path longjmps out.
SDL_Surface* decodeJpeg(const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Both pointers change after setjmp and are read again after a longjmp; without volatile their
    // values would be indeterminate there.
    SDL_Surface* volatile out = nullptr;
    unsigned char* volatile row = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // Every failure below lands here, at whatever stage. Freeing a surface or row that was not yet
    // allocated is harmless, as both calls accept null.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        SDL_FreeSurface(out);
        std::free(row);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) jpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
    // Asks for three bytes per pixel whatever the file stores, greyscale included; the row buffer
    // of w * 3 bytes and the packing loop depend on it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    row = static_cast<unsigned char*>(std::malloc(std::size_t(w) * 3));
    if (!out || !row) jpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        // Packs R, G, B into one ARGB word: bytes 12 34 56 (hex) become 0xFF123456.
        for (int x = 0; x < w; ++x)
            dst[x] = Opaque | (Uint32(row[3 * x]) << 16) | (Uint32(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return out;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

SDL_Surface* loadBmp(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    // The 1 makes SDL close the stream itself, on failure too.
    return rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
}

// A device-independent bitmap is a BMP file without its 14-byte file header;
// the header's one real field is where the rows start.
SDL_Surface* decodeDib(const std::uint8_t* data, std::size_t size) {
    if (size < 40) return nullptr;
    const std::uint32_t headerSize = le32(data);
    if (headerSize < 40 || headerSize > size) return nullptr;
    const unsigned bits = le16(data + 14);
    const std::uint32_t compression = le32(data + 16);
    std::uint32_t coloursUsed = le32(data + 32);
    std::size_t extra = 0;
    // Only the 40-byte header has its masks after it; longer headers hold them inside, so nothing
    // is added for those.
    if (headerSize == 40 && compression == 3) extra = 12;        // bit-field masks
    else if (headerSize == 40 && compression == 6) extra = 16;   // with an alpha mask
    // Zero means a full palette at these depths. An 8-bit picture with a 40-byte header then has
    // 256 entries of 4 bytes, and its rows start at 14 + 40 + 1024 = 1078.
    if (bits <= 8 && coloursUsed == 0) coloursUsed = 1u << bits;
    if (coloursUsed > 65536) return nullptr;
    const std::size_t offset = 14 + std::size_t(headerSize) + extra + std::size_t(coloursUsed) * 4;
    if (offset > size + 14) return nullptr;

    std::vector<std::uint8_t> file(14 + size);
    const std::size_t total = file.size();
    file[0] = 'B';
    file[1] = 'M';
    // Both fields are little-endian: the file size at byte 2 and the row offset at byte 10. The
    // reserved bytes between them stay zero from the vector's construction.
    for (int i = 0; i < 4; ++i) {
        file[2 + i] = std::uint8_t(total >> (8 * i));
        file[10 + i] = std::uint8_t(offset >> (8 * i));
    }
    std::memcpy(file.data() + 14, data, size);
    return loadBmp(file.data(), file.size());
}

// The pitch is in bytes and may exceed w * 4, so rows are stepped as bytes and only then cast to
// pixels.
Uint32* rowOf(const SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

std::size_t bytesOf(void* surface) {
    const SDL_Surface* s = sdl(surface);
    return s ? std::size_t(s->pitch) * std::size_t(s->h) : 0;
}

}  // namespace

// A new SDL surface is all zero, which is transparent here; the fill makes it opaque black.
Bitmap::Bitmap(int w, int h) {
    own(newSurface(w, h), false);
    SDL_FillRect(sdl(surface_), nullptr, Opaque);
}

Bitmap::~Bitmap() {
    // The sizes are read from the surface, so the counters must go down before it is freed. A
    // picture that was never decoded has no surface and counts as 0.
    allBytes -= bytesOf(surface_);
    if (decoded_) decodedPixelBytes -= bytesOf(surface_);
    SDL_FreeSurface(sdl(surface_));
}

// Takes over the surface, and const because native() calls it while decoding late. It does not
// free a previous surface, so it is called once per Bitmap. An existing stamp is kept: late
// decoding does not make the picture look changed.
void Bitmap::own(void* surface, bool decoded) const {
    surface_ = surface;
    decoded_ = decoded;
    w_ = sdl(surface)->w, h_ = sdl(surface)->h;
    if (stamp_ == 0) stamp_ = nextStamp();
    allBytes += bytesOf(surface);
    if (decoded) decodedPixelBytes += bytesOf(surface);
}

std::size_t Bitmap::liveBytes() { return allBytes.load(); }
std::size_t Bitmap::decodedBytes() { return decodedPixelBytes.load(); }

namespace {

SDL_Surface* decodeSurface(const std::uint8_t* data, std::size_t size, std::string_view kind) {
    // The limit keeps the casts to int positive, even with the 14 bytes decodeDib adds: 0x7FFFFFF0
    // + 14 = 0x7FFFFFFE.
    if (!data || size == 0 || size > 0x7FFFFFF0u) return nullptr;
    SDL_Surface* s = nullptr;
    if (kind == "jpg") {
        s = decodeJpeg(data, size);
    } else if (kind == "gif") {
        if (SDL_RWops* rw = SDL_RWFromConstMem(data, int(size))) {
            s = IMG_LoadGIF_RW(rw);
            // Unlike the BMP loader call, the GIF loader leaves the stream open.
            SDL_RWclose(rw);
        }
    } else if (kind == "bmp") {
        s = loadBmp(data, size);
    } else if (kind == "dib") {
        s = decodeDib(data, size);
    }
    s = toArgb(s);
    if (s) makeOpaque(s);
    return s;
}

// Kept free of C++ objects with destructors: the error path longjmps out.
bool jpegSize(const std::uint8_t* data, std::size_t size, int& w, int& h) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    w = int(cinfo.image_width), h = int(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return ok && w > 0 && h > 0;
}

// The size a picture will decode to, from its header alone.
bool headerSize(const std::uint8_t* data, std::size_t size, std::string_view kind, int& w, int& h) {
    auto fromInfo = [&](const std::uint8_t* info) {
        const auto iw = std::int32_t(le32(info + 4)), ih = std::int32_t(le32(info + 8));
        // A negative height marks rows stored top-down, so -200 is reported as 200. INT32_MIN is
        // refused before negation, since it has no positive counterpart.
        if (iw <= 0 || ih == 0 || ih == INT32_MIN || iw > 65535 || ih > 65535 || ih < -65535) return false;
        w = iw, h = ih < 0 ? -ih : ih;
        return true;
    };
    if (!data || size == 0 || size > 0x7FFFFFF0u) return false;
    if (kind == "jpg") return jpegSize(data, size, w, h);
    if (kind == "bmp") return size >= 14 + 40 && data[0] == 'B' && data[1] == 'M' && le32(data + 14) >= 40 && fromInfo(data + 14);
    if (kind == "dib") return size >= 40 && le32(data) >= 40 && le32(data) <= size && fromInfo(data);
    return false;
}

}  // namespace

std::shared_ptr<Bitmap> Bitmap::decode(const std::uint8_t* data, std::size_t size, std::string_view kind) {
    SDL_Surface* s = decodeSurface(data, size, kind);
    if (!s) invalid();
    std::shared_ptr<Bitmap> b(new Bitmap());
    b->own(s, true);
    return b;
}

// Records the size and the source pointer without copying the bytes. The size reported now is
// binding: native() delivers exactly that size later.
std::shared_ptr<Bitmap> Bitmap::decodeLater(const std::uint8_t* data, std::size_t size, std::string_view kind,
                                            bool dropPages) {
    int w = 0, h = 0;
    if (!headerSize(data, size, kind, w, h)) return decode(data, size, kind);   // a GIF, or an error to raise
    std::shared_ptr<Bitmap> b(new Bitmap());
    b->w_ = w, b->h_ = h;
    b->source_ = data;
    b->sourceSize_ = size;
    b->kind_ = std::string(kind);
    b->dropPages_ = dropPages;
    b->stamp_ = nextStamp();
    return b;
}

void* Bitmap::native() const {
    if (!surface_ && source_) {
        SDL_Surface* s = decodeSurface(source_, sourceSize_, kind_);
        // Callers may already have used the header's size, so a decode of another size counts as
        // failed. Failure here gives an opaque black picture of the promised size instead of an
        // exception.
        if (s && (s->w != w_ || s->h != h_)) SDL_FreeSurface(s), s = nullptr;
        if (!s) {
            s = newSurface(w_, h_);
            SDL_FillRect(s, nullptr, Opaque);
        }
        own(s, true);
        if (dropPages_) dropPages(source_, sourceSize_);
        // Marks the decode as done; the source is not read again through this Bitmap.
        source_ = nullptr;
    }
    return surface_;
}

// Drops only pages lying wholly inside the range, so neighbouring data is untouched. With
// 4096-byte pages, 0x3000 bytes at 0x1100 give 0x2000 to 0x4000, two pages. The data should be an
// unmodified file mapping, which is read again on the next access; private anonymous memory would
// come back as zeros.
void dropPages(const void* data, std::size_t size) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (std::uintptr_t(data) + page - 1) & ~(page - 1), to = (std::uintptr_t(data) + size) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Takes ownership of the surface, which may be freed and replaced by a converted one, so the
// caller must not use its pointer afterwards. Alpha is kept, unlike in decoded pictures.
std::shared_ptr<Bitmap> Bitmap::adopt(void* sdlSurface) {
    SDL_Surface* s = toArgb(sdl(sdlSurface));
    if (!s) throw Error("Bitmap image is not valid");
    std::shared_ptr<Bitmap> b(new Bitmap());
    b->own(s, false);
    return b;
}

Colour Bitmap::pixel(int x, int y) const { return rowOf(sdl(native()), y)[x] & 0x00FFFFFFu; }

// x and y must lie inside the picture, as for pixel() and alpha(). The new stamp shows that the
// content changed.
void Bitmap::setPixel(int x, int y, Colour c) {
    rowOf(sdl(native()), y)[x] = Opaque | (c & 0x00FFFFFFu);
    stamp_ = nextStamp();
}

unsigned Bitmap::alpha(int x, int y) const { return rowOf(sdl(native()), y)[x] >> 24; }

// The key is only recorded here and the pixels stay as they are, yet the stamp moves on because
// the picture now draws differently.
void Bitmap::setKey(Colour key) {
    keyed_ = true;
    key_ = key & 0x00FFFFFFu;
    stamp_ = nextStamp();
}

void Bitmap::clearKey() {
    keyed_ = false;
    key_ = 0;
    stamp_ = nextStamp();
}

bool savePng(const Bitmap& bitmap, const std::string& path) {
    return IMG_SavePNG(sdl(bitmap.native()), path.c_str()) == 0;
}

}  // namespace platform
