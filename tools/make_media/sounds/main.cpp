// make_sounds OUTDIR: writes the game's sound effects and its music loop under OUTDIR.
#include "sounds.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTDIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const std::filesystem::path soundDir = root / "assets" / "media" / "sounds";
    const std::filesystem::path dataDir = root / "data";
    std::error_code ec;
    std::filesystem::create_directories(soundDir, ec);
    if (!ec) std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot create folders under %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }

    for (const snd::Sound& s : snd::makeEffects()) snd::writeWav((soundDir / (s.name + ".wav")).string(), s);
    // Quality 0.3 keeps the square waves clean and the loop under a megabyte.
    snd::writeOggVorbis((dataDir / "music.ogg").string(), snd::makeMusic(), 0.3f);
    return 0;
}
