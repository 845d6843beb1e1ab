// The game's sound effects and its music loop.
#pragma once

#include "dsp.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace snd {

struct Sound {
    std::string name;
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::size_t dataBytes = 0;      // the exact size the game's sound list expects
    std::vector<Buffer> samples;    // one buffer per channel, values in [-1, 1]

    std::size_t frames() const { return dataBytes / static_cast<std::size_t>(channels * bits / 8); }
};

// The nine effects, in the order of the game's sound list.
std::vector<Sound> makeEffects();

struct Music {
    int rate = 44100;
    Buffer left, right;
};

Music makeMusic();

// Writers abort with a message when the data size does not match.
void writeWav(const std::string& path, const Sound& s);
void writeOggVorbis(const std::string& path, const Music& m, float quality);

}  // namespace snd
