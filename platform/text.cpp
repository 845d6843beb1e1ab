#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <thread>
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
    bool configReady = false;
    std::map<std::string, std::string> installed;            // lower-case face -> file
    // The bytes of each installed file, read once through a checked descriptor.
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> installedBytes;
    std::map<std::string, std::string> systemFiles;  // lower-case face -> file, "" = none
    std::string substitute;
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::map<std::pair<std::string, int>, std::array<int, 256>> advances;
    std::uint64_t laidOut = 0;

    // Loading fontconfig's configuration and caches takes longer than the
    // rest of the start, and the first screen has no text: done when needed.
    void loadConfig() {
        if (configReady) return;
        configReady = true;
        if (loader.joinable()) {
            loader.join();
            substitute = loaded;
            return;
        }
        FcInit();
        substitute = matchFamily("sans-serif").file;
    }
    // Loading it on a thread of its own: with cold caches it can take long,
    // and the first texts are a while away.
    void loadConfigAside() {
        if (configReady || loader.joinable()) return;
        loader = std::thread([this] {
            FcInit();
            loaded = matchFamily("sans-serif").file;
        });
    }
    std::thread loader;
    std::string loaded;   // the loader's substitute, taken once it is joined

    // The system file of that very family, or "".
    const std::string& systemFile(const std::string& face) {
        loadConfig();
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

std::string toUtf8(std::string_view latin1) {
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
    impl_->ttfReady = TTF_Init() == 0;  // counted: each Fonts pairs it with its TTF_Quit
}

void Fonts::prepare() { impl_->loadConfigAside(); }

Fonts::~Fonts() {
    if (impl_->loader.joinable()) impl_->loader.join();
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
    // Known to this program only, under the face name, and drawn from the
    // bytes read above: the path is never opened again, so nothing swapped in
    // there later (a pipe, say) can hold the game. Nothing is written to disk.
    impl_->installed[lower(faceName)] = path;
    // Fonts opened from bytes installed before read those bytes: they go first.
    for (auto it = impl_->open.begin(); it != impl_->open.end();) {
        if (it->first.first != path) {
            ++it;
            continue;
        }
        if (it->second) TTF_CloseFont(it->second);
        it = impl_->open.erase(it);
    }
    impl_->installedBytes[path] = std::move(bytes);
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
        impl_->laidOut += text.size();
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
    impl_->laidOut += text.size();
    if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
}

const std::array<int, 256>& Fonts::advances(const std::string& faceName, int heightPx) {
    heightPx = std::max(1, heightPx);
    const std::string file = fileFor(faceName);
    const auto key = std::make_pair(file, heightPx);
    auto it = impl_->advances.find(key);
    if (it != impl_->advances.end()) return it->second;
    std::array<int, 256> a{};
    if (TTF_Font* f = impl_->font(file, heightPx)) {
        for (Uint32 c = 0; c < a.size(); ++c) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) == 0) a[c] = advance;
        }
    }
    return impl_->advances[key] = a;
}

std::uint64_t Fonts::laidOutBytes() const { return impl_->laidOut; }

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its font sets through offsets rather than pointers, so the
// leak checker takes the application fonts for leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
