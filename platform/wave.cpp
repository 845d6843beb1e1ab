/*
 * Turns the bytes of a wave file into 16-bit samples and brings them to the output rate in stereo.
 * A whole clip goes through parseWave and then toStereo in one pass. A stream goes block by block
 * through StreamResampler, which needs a positive rate from setRate before push gives any output.
 * Both converters interpolate in fixed point, so no floating-point rounding enters.
 */
#include "platform/wave.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/error.h"

namespace platform {
namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

[[noreturn]] void reject(const std::string& why) { throw Error("Invalid wave file: " + why); }

}  // namespace

PcmClip parseWave(const std::uint8_t* data, std::size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        reject("not RIFF WAVE");
    // Trust the RIFF length only as far as the bytes go.
    std::size_t end = std::min<std::size_t>(size, std::size_t(le32(data + 4)) + 8);

    bool haveFormat = false;
    int channels = 0, rate = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= end) {
        const std::uint8_t* chunk = data + pos;
        std::size_t len = le32(chunk + 4);
        std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || body + len > end) reject("short format chunk");
            int tag = le16(data + body);
            channels = le16(data + body + 2);
            // A rate too large for int turns negative here and fails the range test below.
            rate = int(le32(data + body + 4));
            bits = le16(data + body + 14);
            if (tag != 1) reject("not PCM");
            if (channels != 1 && channels != 2) reject("unsupported channel count");
            if (bits != 8 && bits != 16) reject("unsupported sample size");
            if (rate < 1000 || rate > 384000) reject("unsupported sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample layout must be known before the data can be cut into frames.
            if (!haveFormat) reject("data before format");
            if (body + len > end) reject("truncated data");
            PcmClip clip;
            clip.rate = rate;
            clip.channels = channels;
            const std::uint8_t* s = data + body;
            // For 16-bit stereo a frame is 4 bytes, so 10 bytes of data give 2 frames, or 4
            // samples.
            std::size_t frameBytes = std::size_t(channels) * std::size_t(bits / 8);
            std::size_t count = (len / frameBytes) * std::size_t(channels);   // a torn last frame is dropped
            clip.samples.resize(count);
            if (bits == 8) {
                // Unsigned 8-bit audio is silent at 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (std::size_t i = 0; i < count; ++i) clip.samples[i] = std::int16_t((int(s[i]) - 128) * 256);
            } else {
                for (std::size_t i = 0; i < count; ++i) clip.samples[i] = std::int16_t(le16(s + 2 * i));
            }
            return clip;
        }
        // Chunks are padded to even length; the last one may lack its pad byte.
        pos = body + len + (len & 1);
    }
    reject(haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<std::int16_t> toStereo(const PcmClip& clip, int outRate) {
    const std::size_t n = clip.frames();
    std::vector<std::int16_t> out;
    if (n == 0 || clip.rate <= 0 || outRate <= 0) return out;
    const std::uint64_t src = std::uint64_t(clip.rate), dst = std::uint64_t(outRate);
    // Adding half of src rounds to nearest: 100 frames from 44100 to 48000 Hz are 108.84 frames,
    // stored as 109.
    const std::size_t m = std::size_t((n * dst + src / 2) / src);
    out.resize(2 * m);
    const int ch = clip.channels;
    auto at = [&](std::size_t frame, int c) -> int {
        return clip.samples[frame * std::size_t(ch) + std::size_t(ch == 2 ? c : 0)];
    };
    for (std::size_t i = 0; i < m; ++i) {
        // Source position in 16.16 fixed point.
        std::uint64_t p = (std::uint64_t(i) * src << 16) / dst;
        // Output past the last source frame holds that frame. Doubling the rate of 3 frames gives
        // 6, and the sixth, at position 2.5, reads frame 2 for both a and b.
        std::size_t a = std::min<std::size_t>(std::size_t(p >> 16), n - 1);
        std::size_t b = std::min(a + 1, n - 1);
        int f = int(p & 0xFFFF);
        for (int c = 0; c < 2; ++c) {
            int va = at(a, c), vb = at(b, c);
            // The difference can reach 65535 and f as much again, a product too large for 32 bits.
            out[2 * i + std::size_t(c)] = std::int16_t(va + int((std::int64_t(vb - va) * f) >> 16));
        }
    }
    return out;
}

void StreamResampler::setRate(int srcRate) {
    if (srcRate == src_ || srcRate <= 0) return;
    src_ = srcRate;
    // Only the step changes; pos_ and prev_ stay, so a change of rate does not break the stream.
    // Going from 22050 to 44100 Hz gives a step of one half.
    step_ = (std::uint64_t(srcRate) << 32) / std::uint64_t(outRate_);
}

void StreamResampler::push(const std::vector<std::int16_t>& in, std::vector<std::int16_t>& out) {
    if (step_ == 0) return;
    frames_.clear();
    // The last frame of the previous block becomes frame 0, so positions between the two blocks
    // can be interpolated.
    if (havePrev_) frames_.insert(frames_.end(), prev_, prev_ + 2);
    frames_.insert(frames_.end(), in.begin(), in.end());
    const std::size_t len = frames_.size() / 2;
    if (len == 0) return;
    // Interpolation needs frame i + 1, so the last frame waits for the next block.
    while ((pos_ >> 32) + 1 < len) {
        std::size_t i = std::size_t(pos_ >> 32);
        std::int64_t f = std::int64_t(pos_ & 0xFFFFFFFFu);
        for (std::size_t c = 0; c < 2; ++c) {
            std::int64_t a = frames_[2 * i + c], b = frames_[2 * i + 2 + c];
            out.push_back(std::int16_t(a + (((b - a) * f) >> 32)));
        }
        pos_ += step_;
    }
    // Makes the last frame the new origin. The loop ends with pos_ at or past it, so this cannot
    // go below zero: 3 frames at a step of 1.5 end at 3.0, which becomes 1.0.
    pos_ -= std::uint64_t(len - 1) << 32;
    prev_[0] = frames_[2 * len - 2];
    prev_[1] = frames_[2 * len - 1];
    havePrev_ = true;
}

}  // namespace platform
