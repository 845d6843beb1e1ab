// RIFF WAVE parsing and the conversion of a clip to the mixer's format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Signed 16-bit interleaved samples as read from the file.
struct PcmClip {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// PCM only: 8-bit unsigned or 16-bit signed, mono or stereo, any rate.
// Throws platform::Error for anything else.
PcmClip parseWave(const std::uint8_t* data, std::size_t size);

// Interleaved stereo at outRate, by linear interpolation; the length is
// the clip's duration rounded to the nearest output frame.
std::vector<std::int16_t> toStereo(const PcmClip& clip, int outRate);

// Linear resampling of an endless stereo stream, block by block: the last
// frame and the phase carry over, so block edges (the music's loop seam
// among them) leave no trace.
class StreamResampler {
public:
    explicit StreamResampler(int outRate) : outRate_(outRate) {}
    void setRate(int srcRate);
    bool passThrough() const { return src_ == outRate_; }
    // Appends the output frames that `in` completes to `out`.
    void push(const std::vector<std::int16_t>& in, std::vector<std::int16_t>& out);
private:
    int outRate_;
    int src_ = 0;
    std::uint64_t step_ = 0, pos_ = 0;   // 32.32 fixed point, in source frames
    bool havePrev_ = false;
    std::int16_t prev_[2] = {0, 0};
    std::vector<std::int16_t> frames_;
};

}  // namespace platform
