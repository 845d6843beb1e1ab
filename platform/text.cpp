#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/regular_file.h"

namespace platform {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

struct FontMatch {
    std::string file;
    std::vector<std::string> families;  // lower case, every name the file gives
};

// fontconfig always answers with some face; the caller decides whether it
// is the family that was asked for.
FontMatch matchFamily(const std::string& family) {
    FontMatch out;
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return out;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    FcChar8* value = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) out.file = reinterpret_cast<const char*>(value);
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        out.families.push_back(lower(reinterpret_cast<const char*>(value)));
    FcPatternDestroy(match);
    return out;
}

// The bytes must outlive the face.
TTF_Font* openFromMemory(const std::vector<std::uint8_t>& bytes, int heightPx) {
    return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, heightPx);
}

}  // namespace

struct Fonts::Impl {
    bool ttfReady = false;
    std::map<std::string, std::string> installed;            // lower-case face -> file
    // The bytes of each installed file, read once through a checked descriptor.
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> installedBytes;
    mutable std::map<std::string, std::string> systemFiles;  // lower-case face -> file, "" = none
    std::string substitute;
    std::map<std::pair<std::string, int>, TTF_Font*> open;

    // The system file of that very family, or "".
    const std::string& systemFile(const std::string& face) const {
        const std::string key = lower(face);
        auto it = systemFiles.find(key);
        if (it != systemFiles.end()) return it->second;
        FontMatch m = matchFamily(face);
        const bool same = std::find(m.families.begin(), m.families.end(), key) != m.families.end();
        return systemFiles[key] = same ? m.file : std::string();
    }

    TTF_Font* font(const std::string& file, int heightPx) {
        if (!ttfReady || file.empty()) return nullptr;
        const auto key = std::make_pair(file, heightPx);
        auto it = open.find(key);
        if (it != open.end()) return it->second;
        // At SDL_ttf's 72 dpi a size of N points is an em of N pixels.
        const auto bytes = installedBytes.find(file);
        TTF_Font* f = bytes != installedBytes.end() ? openFromMemory(*bytes->second, heightPx)
                                                    : TTF_OpenFont(file.c_str(), heightPx);
        open[key] = f;
        return f;
    }
};

std::string toUtf8(const std::string& latin1) {
    std::string out;
    for (unsigned char ch : latin1) {
        if (ch < 0x80) {
            out += char(ch);
        } else {
            out += char(0xC0 | (ch >> 6));
            out += char(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {
    FcInit();
    impl_->ttfReady = TTF_Init() == 0;  // counted: each Fonts pairs it with its TTF_Quit
    impl_->substitute = matchFamily("sans-serif").file;
}

Fonts::~Fonts() {
    for (auto& [key, f] : impl_->open)
        if (f) TTF_CloseFont(f);
    if (impl_->ttfReady) TTF_Quit();
}

bool Fonts::installAppFont(const std::string& path, const std::string& faceName) {
    // Far above any real font file.
    constexpr std::size_t MaxFontBytes = 64u << 20;
    auto read = readRegularFile(path, MaxFontBytes);
    if (!read) return false;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*read));
    if (impl_->ttfReady) {
        TTF_Font* probe = openFromMemory(*bytes, 12);
        if (!probe) return false;
        TTF_CloseFont(probe);
    }
    // Added to this program's configuration only; nothing is written to disk.
    // fontconfig takes only a path, so it opens the file once more; that
    // serves a lookup by the face's own family, and text is drawn from the
    // bytes read above.
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    impl_->installed[lower(faceName)] = path;
    impl_->installedBytes[path] = std::move(bytes);
    impl_->systemFiles.clear();  // the new file may now answer for its own family
    return true;
}

std::string Fonts::fileFor(const std::string& faceName) const {
    auto it = impl_->installed.find(lower(faceName));
    if (it != impl_->installed.end()) return it->second;
    const std::string& system = impl_->systemFile(faceName);
    return system.empty() ? impl_->substitute : system;
}

bool Fonts::hasFace(const std::string& faceName) const {
    return impl_->installed.count(lower(faceName)) != 0 || !impl_->systemFile(faceName).empty();
}

std::shared_ptr<Bitmap> Fonts::render(const std::string& text, const std::string& faceName, int heightPx,
                                      Colour colour) {
    heightPx = std::max(1, heightPx);
    TTF_Font* f = impl_->font(fileFor(faceName), heightPx);
    SDL_Surface* s = nullptr;
    if (f && !text.empty()) {
        const SDL_Color c{Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour), 255};
        s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
    }
    if (!s) {
        // Nothing to draw: a transparent strip of the line's height.
        s = SDL_CreateRGBSurfaceWithFormat(0, 0, f ? TTF_FontHeight(f) : heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    return Bitmap::adopt(s);
}

void Fonts::measure(const std::string& text, const std::string& faceName, int heightPx, int& w, int& h) {
    heightPx = std::max(1, heightPx);
    TTF_Font* f = impl_->font(fileFor(faceName), heightPx);
    w = 0;
    h = heightPx;
    if (!f) return;
    h = TTF_FontHeight(f);
    if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its font sets through offsets rather than pointers, so the
// leak checker takes the application fonts for leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
