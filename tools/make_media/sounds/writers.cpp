/*
 * Encodes finished sample buffers as a PCM WAV file or an Ogg Vorbis file. Both writers assemble
 * the whole file in memory and write it to disk as their last step, so a failed check on the input
 * leaves an existing file untouched. Such a failure prints a message and ends the process with
 * status 1, so callers have no error result to handle.
 */
#include "sounds.hpp"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace snd {
namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_sounds: %s\n", what.c_str());
    std::exit(1);
}

// Emits the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, unsigned long v) {
    put16(out, static_cast<unsigned>(v & 0xFFFF));
    put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// Binary mode matters: on Windows, text mode would expand every 0x0A byte in the audio into two
// bytes.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) fail("cannot open " + path + " for writing");
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) fail("cannot write " + path);
}

}  // namespace

void writeWav(const std::string& path, const Sound& s) {
    if (s.bits != 8 && s.bits != 16) fail(s.name + ": unsupported sample size");
    if (s.samples.size() != static_cast<std::size_t>(s.channels)) fail(s.name + ": wrong channel count");
    const std::size_t frames = s.samples.front().size();
    for (const Buffer& c : s.samples)
        if (c.size() != frames) fail(s.name + ": channels differ in length");
    const std::size_t bytesPerFrame = static_cast<std::size_t>(s.channels * s.bits / 8);
    // The size comes from the actual samples and is then compared with the declared one: 1000
    // frames of 16-bit stereo give 4000 bytes.
    const std::size_t dataBytes = frames * bytesPerFrame;
    if (dataBytes != s.dataBytes)
        fail(s.name + ": data is " + std::to_string(dataBytes) + " bytes, the sound list needs " +
             std::to_string(s.dataBytes));

    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file, so the 44-byte header contributes
    // 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<unsigned>(s.channels));
    put32(out, static_cast<unsigned long>(s.rate));
    // Bytes per second: 22050 Hz in 16-bit mono gives 44100.
    put32(out, static_cast<unsigned long>(s.rate) * bytesPerFrame);
    put16(out, static_cast<unsigned>(bytesPerFrame));
    put16(out, static_cast<unsigned>(s.bits));
    out += "data";
    put32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        // Channels are interleaved, with one sample from each before the next frame begins.
        for (const Buffer& c : s.samples) {
            const double x = std::clamp(c[i], -1.0, 1.0);
            if (s.bits == 8) {
                // 8-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
                out.push_back(static_cast<char>(static_cast<unsigned char>(128 + std::lround(x * 127.0))));
            } else {
                // Scaling by 32767 keeps both extremes within a short. The casts preserve the
                // two's complement bits, so -1 becomes -32767 and is stored as 01 80.
                const long v = std::lround(x * 32767.0);
                put16(out, static_cast<unsigned>(static_cast<unsigned short>(static_cast<short>(v))));
            }
        }
    }
    if (out.size() != 44 + s.dataBytes) fail(s.name + ": file size is off");
    writeFile(path, out);
}

void writeOggVorbis(const std::string& path, const Music& m, float quality) {
    const std::size_t frames = m.left.size();
    if (m.right.size() != frames) fail("music: channels differ in length");

    // The encoder state is built on the info structure and the block on the encoder state, so this
    // set-up order has to stay.
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, m.rate, quality) != 0) fail("music: encoder refused the settings");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Zandover Hop");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial keeps the file byte-identical from run to run.
    ogg_stream_init(&os, 0x2B70B21C);

    std::string out;
    ogg_page og;
    auto emit = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };

    // The three header packets must come first in the stream. Flushing after them closes the page,
    // so that audio starts on a fresh one as the Vorbis format requires.
    ogg_packet head, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &head, &comm, &code);
    ogg_stream_packetin(&os, &head);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og) != 0) emit(og);

    // Moves whatever the encoder has ready into the output. One write may yield no block or
    // several, hence the loops, and pageout only releases a page once enough data has gathered.
    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) emit(og);
            }
        }
    };

    constexpr std::size_t kChunk = 1024;
    for (std::size_t pos = 0; pos < frames; pos += kChunk) {
        // The last chunk may be short: 2500 frames are sent as 1024, 1024 and 452.
        const std::size_t len = std::min(kChunk, frames - pos);
        float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(len));
        for (std::size_t i = 0; i < len; ++i) {
            buf[0][i] = static_cast<float>(m.left[pos + i]);
            buf[1][i] = static_cast<float>(m.right[pos + i]);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(len));
        drain();
    }
    // A count of zero tells the encoder that the input has ended. The drain then collects the
    // remaining blocks, and the flush forces out the last, partly filled page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) emit(og);

    // Tear-down runs in reverse, with the info structure last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    writeFile(path, out);
}

}  // namespace snd
