#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "platform/error.h"
#include "platform/sound.h"
#include "platform/wave.h"
#include "tests/child_bound.h"

namespace {

using platform::Mixer;
using platform::MusicOutput;
using Bytes = std::vector<std::uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 44100, which is 0xAC44, becomes 44
// AC, and put32 adds 00 00 by writing its low half first.
void put16(Bytes& b, unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }
// Copies exactly four characters, without the terminator; a shorter tag would be read past its
// end.
void putTag(Bytes& b, const char* t) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i])); }

// The defaults describe a valid 16-bit mono PCM file at 44100 Hz, so a test changes only what it
// is about. Tag 1 is the format code for plain PCM.
struct WaveRecipe {
    int tag = 1, channels = 1, rate = 44100, bits = 16;
    Bytes data;
    bool listChunkFirst = false;   // an extra chunk between format and data
    bool dataBeforeFormat = false;
    int dataSizeExtra = 0;         // claims more (or fewer) data bytes than present
};

// Nothing is checked here, so a recipe can ask for a broken file as easily as for a good one. The
// format block is built once and the chunks are then placed in the order the recipe wants.
Bytes makeWave(const WaveRecipe& s) {
    Bytes fmt, body;
    put16(fmt, unsigned(s.tag));
    put16(fmt, unsigned(s.channels));
    put32(fmt, std::uint32_t(s.rate));
    put32(fmt, std::uint32_t(s.rate * s.channels * s.bits / 8));
    put16(fmt, unsigned(s.channels * s.bits / 8));
    put16(fmt, unsigned(s.bits));
    // The 16 is the length of the format block: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    auto addFmt = [&] { putTag(body, "fmt "); put32(body, 16); body.insert(body.end(), fmt.begin(), fmt.end()); };
    auto addData = [&] {
        putTag(body, "data");
        // The sum is taken as int so that a negative dataSizeExtra can claim fewer bytes than
        // follow.
        put32(body, std::uint32_t(int(s.data.size()) + s.dataSizeExtra));
        body.insert(body.end(), s.data.begin(), s.data.end());
    };
    if (s.dataBeforeFormat) { addData(); addFmt(); }
    else {
        addFmt();
        // The chunk claims 3 bytes but is followed by 4, since RIFF pads odd chunks to an even
        // length without counting the pad. A parser that skips just 3 would look for the next tag
        // one byte too early.
        if (s.listChunkFirst) { putTag(body, "LIST"); put32(body, 3); body.insert(body.end(), {1, 2, 3, 0}); }
        addData();
    }
    Bytes out;
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field but counts the four letters of WAVE,
    // hence the 4.
    put32(out, std::uint32_t(body.size() + 4));
    putTag(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes samples16(std::initializer_list<int> v) {
    Bytes b;
    // The cast through int16 and uint16 keeps the two's complement bits of negative values: -2
    // becomes 0xFFFE and is stored as FE FF.
    for (int x : v) put16(b, unsigned(std::uint16_t(std::int16_t(x))));
    return b;
}

// A mono 16-bit clip at the output rate holding one value throughout.
Bytes constantWave(int value, int frames) {
    WaveRecipe s;
    for (int i = 0; i < frames; ++i) put16(s.data, unsigned(std::uint16_t(std::int16_t(value))));
    return makeWave(s);
}

// The buffer holds two samples per frame and is filled with 12345 beforehand, so a sample that
// mixInto leaves unwritten shows up even where silence is expected.
std::vector<std::int16_t> mix(Mixer& m, int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2, 12345);
    m.mixInto(out.data(), frames);
    return out;
}

// Tests the predicate before the clock, so a condition that already holds succeeds without a
// sleep. It gives up once maxMs have passed; the steady clock keeps a change of the system time
// from cutting the wait short or stretching it.
template <typename Pred>
bool waitFor(Pred pred, int maxMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Samples are widened to int, so -32768 counts as 32768 instead of overflowing.
int peak(const std::vector<std::int16_t>& v) {
    int p = 0;
    for (int x : v) p = std::max(p, std::abs(x));
    return p;
}

// from and to are sample indices, half open, so frame 60 is written as 2 * 60. An empty range is
// true, which is why callers need another check on the size.
bool allEqual(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to, int value) {
    return std::all_of(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to),
                       [&](std::int16_t x) { return x == value; });
}

TEST(WaveParse, ReadsPcmVariants) {
    {
        WaveRecipe s;
        s.channels = 1; s.rate = 11025; s.bits = 8;
        s.data = {0x80, 0xFF, 0x00, 0x81, 0x7F};   // odd length: no pad byte at the end of the file
        // Both temporaries live until the end of the full expression, so the pointer stays valid
        // during the call.
        auto clip = platform::parseWave(makeWave(s).data(), makeWave(s).size());
        EXPECT_EQ(clip.rate, 11025);
        EXPECT_EQ(clip.channels, 1);
        // An 8-bit sample is unsigned around 0x80 and is scaled by 256: 0xFF gives 127 * 256 =
        // 32512 and 0x00 gives -128 * 256 = -32768.
        EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 32512, -32768, 256, -256}));
    }
    {
        WaveRecipe s;
        s.channels = 2; s.rate = 16000; s.bits = 16;
        s.data = samples16({1, -2, 32767, -32768, 5});   // the torn last frame is dropped
        s.listChunkFirst = true;
        Bytes w = makeWave(s);
        auto clip = platform::parseWave(w.data(), w.size());
        EXPECT_EQ(clip.rate, 16000);
        EXPECT_EQ(clip.channels, 2);
        EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{1, -2, 32767, -32768}));
        EXPECT_EQ(clip.frames(), 2u);
    }
}

TEST(WaveParse, RejectsWhatIsNoPcmWave) {
    struct Case { const char* what; Bytes bytes; };
    // Starts from a file that would be accepted and lets the caller spoil one thing, so a
    // rejection can be put down to that change.
    auto with = [](auto change) { WaveRecipe s; s.data = samples16({1, 2, 3, 4}); change(s); return makeWave(s); };
    Bytes notRiff = with([](WaveRecipe&) {});
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = with([](WaveRecipe&) {});
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes noData = with([](WaveRecipe&) {});
    // Keeps the 12 bytes of RIFF header, the 8 of the format chunk's header and its 16 of content,
    // which cuts the file just before the data tag.
    noData.resize(12 + 8 + 16);
    std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"float samples", with([](WaveRecipe& s) { s.tag = 3; s.bits = 32; })},
        {"ADPCM", with([](WaveRecipe& s) { s.tag = 2; })},
        {"24-bit", with([](WaveRecipe& s) { s.bits = 24; })},
        {"three channels", with([](WaveRecipe& s) { s.channels = 3; })},
        {"no channels", with([](WaveRecipe& s) { s.channels = 0; })},
        {"zero rate", with([](WaveRecipe& s) { s.rate = 0; })},
        {"no data chunk", noData},
        {"data before format", with([](WaveRecipe& s) { s.dataBeforeFormat = true; })},
        {"data runs past the end", with([](WaveRecipe& s) { s.dataSizeExtra = 100; })},
    };
    // Both ways in have to refuse the bytes, and a refused addWave must leave no entry under the
    // name.
    for (const Case& c : cases) {
        EXPECT_THROW(platform::parseWave(c.bytes.data(), c.bytes.size()), platform::Error) << c.what;
        Mixer m(false);
        EXPECT_THROW(m.addWave("x", c.bytes.data(), c.bytes.size()), platform::Error) << c.what;
        EXPECT_FALSE(m.hasWave("x")) << c.what;
    }
}

// The length is rounded to the nearest frame, not cut: 6520 frames at 11000 Hz make 26139.27 and
// give 26139, while one frame at 8000 Hz makes 5.51 and gives 6. The constant input must come out
// unchanged, which also covers the stretch after the last source frame.
TEST(WaveConvert, LengthIsTheDurationAtTheOutputRate) {
    struct Case { int rate, channels, frames; std::size_t expect; };
    // The game's own odd rates among them.
    const Case cases[] = {
        {44100, 2, 51638, 51638}, {22050, 1, 9792, 19584}, {11025, 1, 1008, 4032},
        {11000, 1, 6520, 26139}, {16000, 2, 24731, 68165}, {48000, 1, 480, 441}, {8000, 1, 1, 6},
    };
    for (const Case& c : cases) {
        platform::PcmClip clip;
        clip.rate = c.rate;
        clip.channels = c.channels;
        clip.samples.assign(std::size_t(c.frames * c.channels), 100);
        auto out = platform::toStereo(clip, 44100);
        EXPECT_EQ(out.size(), 2 * c.expect) << c.rate << " Hz";
        EXPECT_TRUE(allEqual(out, 0, out.size(), 100)) << c.rate << " Hz";
    }
}

TEST(WaveConvert, InterpolatesBetweenSourceFrames) {
    platform::PcmClip clip;
    clip.rate = 22050;
    clip.channels = 2;
    // The samples alternate left and right. Right runs 1000, -1000, 3000, so its halfway values
    // are 0 and 1000; interpolating between neighbours in the array would mix the channels.
    clip.samples = {0, 1000, 100, -1000, 200, 3000};
    auto out = platform::toStereo(clip, 44100);
    // Left 0,50,100,150,200,200 (the last frame is held); right the same way.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 1000, 50, 0, 100, -1000, 150, 1000, 200, 3000, 200, 3000}));
}

TEST(StreamResampler, BlockEdgesLeaveNoTrace) {
    // A ramp cut into uneven blocks resamples exactly as in one piece.
    for (int rate : {22050, 32000, 48000, 11025}) {
        std::vector<std::int16_t> ramp;
        // The ramp ends at 19990, inside the 16-bit range, and the right channel is its mirror
        // image, so swapped channels would show.
        for (int i = 0; i < 2000; ++i) { ramp.push_back(std::int16_t(i * 10)); ramp.push_back(std::int16_t(-i * 10)); }
        platform::StreamResampler whole(44100), pieces(44100);
        whole.setRate(rate);
        pieces.setRate(rate);
        std::vector<std::int16_t> a, b;
        whole.push(ramp, a);
        // The cuts add up to the 2000 frames of the ramp. The single-frame blocks are the hard
        // case: a position between two frames then has its neighbours in different blocks.
        const int cuts[] = {1, 7, 100, 333, 1, 558, 1000};
        std::size_t at = 0;
        for (int c : cuts) {
            auto from = ramp.begin() + std::ptrdiff_t(2 * at);
            std::vector<std::int16_t> part(from, from + 2 * c);
            // push appends to its output, so b collects the result of all the blocks; part is
            // counted in samples, two for each frame.
            pieces.push(part, b);
            at += std::size_t(c);
        }
        ASSERT_EQ(at, 2000u);
        EXPECT_EQ(a, b) << rate;
        // Every output frame lies on the ramp, within the fixed point's truncation.
        double perOut = double(rate) / 44100;
        // 2000 frames have 1999 gaps between them, and what follows the last one waits for the
        // next block. At 22050 Hz that makes about 3998 frames, where a whole clip with its last
        // frame held would give 4000.
        EXPECT_NEAR(double(a.size() / 2), 1999 / perOut, 1.0) << rate;
        for (std::size_t i = 0; i < a.size() / 2; ++i) {
            ASSERT_NEAR(a[2 * i], 10 * perOut * double(i), 1.5) << rate << " frame " << i;
            // Each channel is truncated on its own, so the mirror image may be off by a little.
            ASSERT_NEAR(a[2 * i + 1], -a[2 * i], 2) << rate << " frame " << i;
        }
    }
}

// The lookup fails before anything has started: onPlay is not called and no voice is left behind.
TEST(Mixer, UnknownNameRaisesTheListError) {
    Mixer m(false);
    int calls = 0;
    m.onPlay = [&](const std::string&) { ++calls; };
    try {
        m.play("radost");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Wave 'radost' not found");
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.voicesPlaying(), 0);
}

TEST(Mixer, SilentWithoutVoicesOrMusic) {
    Mixer m(false);
    EXPECT_FALSE(m.hasDevice());
    EXPECT_EQ(m.rate(), 44100);
    auto out = mix(m, 256);
    EXPECT_TRUE(allEqual(out, 0, out.size(), 0));
    EXPECT_EQ(m.lastMusicPeak(), 0);
}

// The clip lasts 100 frames. After 40 the first copy has 60 left, so the 80-frame block holds both
// for 60 frames and the second alone for 20, which leaves that one 20 for the last block. A voice
// counts from play() on and stops counting in the block that uses it up.
TEST(Mixer, CopiesOfOneSoundOverlapAndAdd) {
    Mixer m(false);
    Bytes w = constantWave(1000, 100);
    m.addWave("tep", w.data(), w.size());
    std::vector<std::string> played;
    m.onPlay = [&](const std::string& n) { played.push_back(n); };

    m.play("tep");
    auto a = mix(m, 40);
    EXPECT_TRUE(allEqual(a, 0, a.size(), 1000));
    m.play("tep");   // second copy starts 40 frames behind the first
    EXPECT_EQ(m.voicesPlaying(), 2);
    auto b = mix(m, 80);
    EXPECT_TRUE(allEqual(b, 0, 2 * 60, 2000));          // both
    EXPECT_TRUE(allEqual(b, 2 * 60, b.size(), 1000));   // the first has ended
    EXPECT_EQ(m.voicesPlaying(), 1);
    auto c = mix(m, 40);
    EXPECT_TRUE(allEqual(c, 0, 2 * 20, 1000));
    EXPECT_TRUE(allEqual(c, 2 * 20, c.size(), 0));
    EXPECT_EQ(m.voicesPlaying(), 0);
    EXPECT_EQ(played, (std::vector<std::string>{"tep", "tep"}));
}

// Two copies of 30000 make 60000, which would wrap to -5536 in 16 bits. Clips and blocks are both
// 64 frames long, so each group of voices has ended before the next one starts.
TEST(Mixer, SumIsClampedNotWrapped) {
    Mixer m(false);
    Bytes hi = constantWave(30000, 64), lo = constantWave(-30000, 64);
    m.addWave("hi", hi.data(), hi.size());
    m.addWave("lo", lo.data(), lo.size());
    m.play("hi");
    m.play("hi");
    auto up = mix(m, 64);
    EXPECT_TRUE(allEqual(up, 0, up.size(), 32767));
    m.play("lo");
    m.play("lo");
    m.play("lo");
    auto down = mix(m, 64);
    EXPECT_TRUE(allEqual(down, 0, down.size(), -32768));
    m.play("hi");
    m.play("lo");
    auto zero = mix(m, 64);
    EXPECT_TRUE(allEqual(zero, 0, zero.size(), 0));
}

// 1008 frames at 11025 Hz become 4032. After 4031 the voice still has one frame left, so the next
// block holds that frame, (0xC0 - 0x80) * 256 on both channels, and then silence.
TEST(Mixer, VoiceOfAResampledSoundLastsItsConvertedLength) {
    Mixer m(false);
    WaveRecipe s;
    s.rate = 11025;
    s.bits = 8;
    s.data.assign(1008, 0xC0);
    Bytes w = makeWave(s);
    m.addWave("click", w.data(), w.size());
    m.play("click");
    mix(m, 4031);
    EXPECT_EQ(m.voicesPlaying(), 1);
    auto last = mix(m, 2);
    EXPECT_EQ(last[0], 64 * 256);
    EXPECT_EQ(last[1], 64 * 256);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(m.voicesPlaying(), 0);
}

TEST(Mixer, LoadsTheShippedSounds) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TOBRIK_SOURCE_DIR) / "assets/media/sounds";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no sounds in " << dir;
    Mixer m(false);
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".wav") continue;
        std::ifstream f(e.path(), std::ios::binary);
        Bytes b((std::istreambuf_iterator<char>(f)), {});
        std::string name = e.path().stem().string();
        EXPECT_NO_THROW(m.addWave(name, b.data(), b.size())) << name;
        EXPECT_NO_THROW(m.play(name)) << name;
        ++n;
    }
    EXPECT_GT(n, 0);
    // Nothing is mixed in this test, so no voice can have run out and each file must still count
    // as one.
    EXPECT_EQ(m.voicesPlaying(), n);
}

// The device path: SDL's disk driver writes the mixed stream to a file in
// real time, so what the callback mixed can be read back once the mixer is
// gone. The driver opens the file afresh whenever the device opens.
class DiskAudio {
public:
    DiskAudio() : file_(std::filesystem::temp_directory_path() / ("tobrik-audio-" + std::to_string(::getpid()) + ".raw")) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = old != nullptr;
        if (old) saved_ = old;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    ~DiskAudio() {
        if (hadDriver_) setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        std::filesystem::remove(file_);
    }
    // How many samples have exactly `value`, and how many are neither it nor silence.
    std::pair<std::size_t, std::size_t> count(std::int16_t value) const {
        std::ifstream f(file_, std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(f)), {});
        std::size_t hits = 0, other = 0;
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            auto v = std::int16_t(std::uint8_t(raw[i]) | std::uint8_t(raw[i + 1]) << 8);
            if (v == value) ++hits;
            else if (v != 0) ++other;
        }
        return {hits, other};
    }
private:
    std::filesystem::path file_;
    bool hadDriver_ = false;
    std::string saved_;
};

bool audioThreadRunning() {
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream f(t.path() / "comm");
        std::string name;
        std::getline(f, name);
        if (name.rfind("SDLAudio", 0) == 0) return true;
    }
    return false;
}

TEST(Mixer, DeviceCallbackMixesWhatIsPlayed) {
    DiskAudio disk;
    {
        Mixer m;
        if (!m.hasDevice()) GTEST_SKIP() << "the disk audio driver is not available";
        Bytes w = constantWave(1234, 2205);
        m.addWave("bonus", w.data(), w.size());
        m.play("bonus");
        m.play("bonus");
        EXPECT_TRUE(waitFor([&] { return m.voicesPlaying() == 0; }, 5000));
    }
    // Both copies, every frame on both channels, added where they overlap (the
    // audio thread may mix a block between the two calls, so they can start
    // a block apart).
    const auto [both, notBoth] = disk.count(2468);
    const auto [one, notOne] = disk.count(1234);
    EXPECT_EQ(2 * both + one, 2u * 2 * 2205);
    EXPECT_EQ(notBoth, one);
    EXPECT_EQ(notOne, both);
}

// With nothing to mix the device closes, so no thread wakes to mix silence;
// the next sound opens it again and is heard whole.
TEST(Mixer, RestsWhileQuietAndWakesForTheNextSoundWhole) {
    DiskAudio disk;
    {
        Mixer m;
        if (!m.hasDevice()) GTEST_SKIP() << "the disk audio driver is not available";
        Bytes w = constantWave(1234, 2205);
        m.addWave("bonus", w.data(), w.size());
        m.restIfQuiet();
        EXPECT_FALSE(m.resting()) << "rested at once";
        ASSERT_TRUE(waitFor([&] { m.restIfQuiet(); return m.resting(); }, 5000));
        EXPECT_TRUE(m.hasDevice());
        EXPECT_TRUE(waitFor([] { return !audioThreadRunning(); }, 2000));
        m.play("bonus");
        EXPECT_FALSE(m.resting());
        EXPECT_TRUE(waitFor(audioThreadRunning, 2000));
        EXPECT_TRUE(waitFor([&] { return m.voicesPlaying() == 0; }, 5000));
    }
    const auto [loud, other] = disk.count(1234);
    EXPECT_EQ(loud, 2u * 2205);
    EXPECT_EQ(other, 0u);
}

// A sound played in the same turn of the loop that finds two quiet seconds
// behind it keeps the device awake and is heard at once, not with the next one.
TEST(Mixer, ASoundPlayedAsTheQuietRunsOutIsHeardAtOnce) {
    DiskAudio disk;
    {
        Mixer m;
        if (!m.hasDevice()) GTEST_SKIP() << "the disk audio driver is not available";
        Bytes w = constantWave(1234, 2205);
        m.addWave("bonus", w.data(), w.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));   // quiet, and nobody asked
        m.play("bonus");
        m.restIfQuiet();
        EXPECT_FALSE(m.resting());
        EXPECT_TRUE(waitFor([&] { return m.voicesPlaying() == 0; }, 2000)) << "the sound waits for the next one";
    }
    const auto [loud, other] = disk.count(1234);
    EXPECT_EQ(loud, 2u * 2205);
    EXPECT_EQ(other, 0u);
}

// Music that has nothing to give lets the device rest; once it has
// something, the loop's call opens the device and the music plays from there.
TEST(Mixer, RestingDeviceWakesWhenTheMusicHasSomethingToPlay) {
    DiskAudio disk;
    std::atomic<bool> on{false};
    std::atomic<int> given{0};
    {
        Mixer m;
        if (!m.hasDevice()) GTEST_SKIP() << "the disk audio driver is not available";
        m.setMusicSource([&](std::int16_t* out, int frames) {
            if (!on || given >= 4096) return 0;
            const int n = std::min(frames, 4096 - given.load());
            std::fill(out, out + 2 * n, std::int16_t(777));
            given += n;
            return n;
        });
        ASSERT_TRUE(waitFor([&] { m.restIfQuiet(); return m.resting(); }, 5000));
        on = true;
        EXPECT_TRUE(waitFor([&] { m.restIfQuiet(); return !m.resting() && given == 4096; }, 5000));
        EXPECT_TRUE(waitFor([&] { return m.lastMusicPeak() == 0; }, 5000));
    }
    const auto [music, other] = disk.count(777);
    EXPECT_EQ(music, 2u * 4096);   // none lost, the part taken while resting included
    EXPECT_EQ(other, 0u);
}

// --- music ---

std::string musicPath() { return std::string(TOBRIK_SOURCE_DIR) + "/data/music.ogg"; }

// Frames in the Ogg file: the granule position of its last page.
std::int64_t oggFrames(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), {});
    std::size_t last = b.rfind("OggS");
    // The position is an 8-byte field starting at byte 6 of the page header, so 14 bytes have to
    // be there; otherwise the result is -1.
    if (last == std::string::npos || last + 14 > b.size()) return -1;
    std::int64_t g = 0;
    // Goes from the highest byte down because the field is little-endian.
    for (int i = 7; i >= 0; --i) g = g << 8 | std::uint8_t(b[last + 6 + std::size_t(i)]);
    return g;
}

// Drains `frames` of mixed output, taking only music the worker has already
// queued (produced minus what `taken` says was drained), so every block is
// all music; returns fewer frames only if the music stops coming.
std::vector<std::int16_t> drainMusic(Mixer& m, const MusicOutput& out, std::int64_t frames, std::int64_t& taken) {
    std::vector<std::int16_t> all;
    all.reserve(std::size_t(frames) * 2);
    std::vector<std::int16_t> block(2048);
    while (std::int64_t(all.size() / 2) < frames) {
        // 1024 frames fill the block of 2048 samples exactly; the last round asks only for the
        // rest.
        std::int64_t want = std::min<std::int64_t>(1024, frames - std::int64_t(all.size() / 2));
        if (!waitFor([&] { return out.framesProduced() - taken >= want; }, 5000)) break;
        m.mixInto(block.data(), int(want));
        taken += want;
        all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * want));
    }
    return all;
}

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(musicPath())) GTEST_SKIP() << "no " << musicPath();
        // An empty string means that all the libraries loaded; a failure here keeps the test body
        // from running.
        ASSERT_EQ(platform::loadOggLibraries(platform::oggLibraryNames()), "");
    }
};

TEST_F(Music, PlaysStopsAndPlaysAgainAtOnce) {
    Mixer m(false);
    MusicOutput out(m, musicPath());
    EXPECT_FALSE(out.playing());
    out.run();
    ASSERT_TRUE(out.waitUntilSettled(5000));
    EXPECT_TRUE(out.playing());
    std::int64_t taken = 0;
    auto sound = drainMusic(m, out, 44100, taken);
    ASSERT_EQ(sound.size(), 2u * 44100);
    EXPECT_GT(peak(sound), 1000);
    EXPECT_GT(out.framesProduced(), 44100);   // it refilled what was drained
    // 1024 frames are a single mixInto call, so tail is exactly the block whose peak the mixer
    // reports.
    auto tail = drainMusic(m, out, 1024, taken);
    EXPECT_EQ(m.lastMusicPeak(), peak(tail));

    out.stop();
    EXPECT_FALSE(out.playing());
    // The test relies on framesProduced carrying on over a stop and a new run, so its value now is
    // the baseline for the second drain.
    taken = out.framesProduced();   // whatever was queued is dropped
    auto quiet = mix(m, 4096);
    EXPECT_TRUE(allEqual(quiet, 0, quiet.size(), 0));
    EXPECT_EQ(m.lastMusicPeak(), 0);

    out.run();   // no refusal while the old worker winds down
    ASSERT_TRUE(out.waitUntilSettled(5000));
    EXPECT_TRUE(out.playing());
    auto again = drainMusic(m, out, 8192, taken);
    ASSERT_EQ(again.size(), 2u * 8192);
    // Played from the start again, like the first time.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), sound.begin()));
}

TEST_F(Music, RunWhilePlayingKeepsOneCopy) {
    Mixer m(false);
    MusicOutput out(m, musicPath());
    out.run();
    ASSERT_TRUE(out.waitUntilSettled(5000));
    std::int64_t taken = 0;
    auto first = drainMusic(m, out, 44100, taken);
    out.run();
    EXPECT_TRUE(out.playing());
    // taken goes on from the first drain, so this is the second second of the music; a restart
    // would deliver the first one again.
    auto next = drainMusic(m, out, 44100, taken);
    ASSERT_EQ(next.size(), first.size());
    // It went on where it was: not restarted and not doubled.
    EXPECT_FALSE(std::equal(next.begin(), next.end(), first.begin()));
}

TEST_F(Music, LoopsWithoutAGap) {
    // The count is in frames at the file's own rate but is used below for output frames, so the
    // two rates have to agree.
    std::int64_t n = oggFrames(musicPath());
    ASSERT_GT(n, 44100);
    Mixer m(false);
    MusicOutput out(m, musicPath());
    out.run();
    ASSERT_TRUE(out.waitUntilSettled(5000));
    const std::int64_t probe = 4096;
    std::int64_t taken = 0;
    // Draining past the end gives frames n to n + 4095, which must match frames 0 to 4095. A
    // pause, a lost frame or a repeated one at the join would shift them.
    auto all = drainMusic(m, out, n + probe, taken);
    ASSERT_GE(std::int64_t(all.size() / 2), n + probe);
    // The frame after the last one is the first one again, sample for sample.
    EXPECT_TRUE(std::equal(all.begin() + std::ptrdiff_t(2 * n), all.begin() + std::ptrdiff_t(2 * (n + probe)),
                           all.begin()));
    EXPECT_TRUE(out.playing());
}

TEST_F(Music, DecodesOnlyAsFarAsTheBufferWithoutADrain) {
    Mixer m(false);
    MusicOutput out(m, musicPath());
    out.run();
    ASSERT_TRUE(out.waitUntilSettled(5000));
    ASSERT_TRUE(waitFor([&] { return out.framesProduced() > 8192; }));
    // Gives the worker time to fill its queue. With nobody draining it must then stand still, so
    // two readings 100 ms apart agree, at less than one second of music.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::int64_t a = out.framesProduced();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Unbounded it would be tens of seconds ahead by now.
    EXPECT_EQ(out.framesProduced(), a);
    EXPECT_LT(a, 44100);
}

TEST_F(Music, AFileThatCannotBePlayedLeavesItIdle) {
    Mixer m(false);
    std::string notOgg = std::string(TOBRIK_SOURCE_DIR) + "/CMakeLists.txt";
    // One path does not exist and the other is a file that is no Ogg stream. Neither makes run()
    // throw; the failure shows as false from waitUntilSettled.
    for (const std::string& path : {std::string("/nonexistent/music.ogg"), notOgg}) {
        MusicOutput out(m, path);
        EXPECT_NO_THROW(out.run());
        EXPECT_FALSE(out.waitUntilSettled(5000)) << path;
        EXPECT_FALSE(out.playing()) << path;
        EXPECT_EQ(out.framesProduced(), 0) << path;
        auto quiet = mix(m, 1024);
        EXPECT_TRUE(allEqual(quiet, 0, quiet.size(), 0));
        out.stop();
        EXPECT_NO_THROW(out.run());   // and it may be tried again
        EXPECT_FALSE(out.waitUntilSettled(5000)) << path;
    }
}

// The mixer is declared first and outlives the output, an order all the music tests keep, because
// the output is constructed on the mixer.
TEST_F(Music, DestroyingWhilePlayingEndsTheWorker) {
    Mixer m(false);
    {
        MusicOutput out(m, musicPath());
        out.run();
        ASSERT_TRUE(out.waitUntilSettled(5000));
    }
    // The mixer no longer asks the destroyed output for music.
    auto quiet = mix(m, 1024);
    EXPECT_TRUE(allEqual(quiet, 0, quiet.size(), 0));
}

int threadsOfThisProcess() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) n += task.exists() ? 1 : 0;
    return n;
}

bool say(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "%s\n", what);
    return ok;
}

// The music source is a pipe that nothing is written to, as a file on a hung
// network file system would be: each worker stays in its first read until
// the end is let go, long after the output and the mixer are gone.
bool stuckWorkersCostOnlyTheMusic() {
    int fds[2];
    if (pipe(fds) != 0) return say(false, "no pipe");
    const int threadsBefore = threadsOfThisProcess();
    bool ok = true;
    {
        Mixer m(false);
        MusicOutput out(m, musicPath(), [end = fds[0]](const std::string&) { return dup(end); });
        out.run();
        ok &= say(!out.waitUntilSettled(100), "a stuck worker claims to play");
        out.stop();
        out.run();   // off and on at once: the first worker is left behind
        for (int i = 0; i < 5; ++i) {
            out.stop();   // and again and again, while it is still stuck: no second
            out.run();
        }
        ok &= say(!out.playing(), "playing from a pipe that gave nothing");
        auto quiet = mix(m, 1024);
        ok &= say(allEqual(quiet, 0, quiet.size(), 0), "sound from a stuck worker");
        ok &= say(threadsOfThisProcess() == threadsBefore + 1, "a worker more for each start");
    }
    close(fds[1]);
    ok &= say(waitFor([&] { return threadsOfThisProcess() == threadsBefore; }, 5000), "the workers did not end");
    close(fds[0]);
    return ok;
}

TEST_F(Music, WorkersStuckInAReadCostOnlyTheMusic) { EXPECT_ENDS_WITHIN(10, stuckWorkersCostOnlyTheMusic()); }

TEST(OggLibraries, ReportsTheFirstThatFailsToLoad) {
    EXPECT_EQ(platform::oggLibraryNames(),
              (std::vector<std::string>{"libogg.so.0", "libvorbis.so.0", "libvorbisfile.so.3", "libvorbisenc.so.2"}));
    EXPECT_EQ(platform::loadOggLibraries({}), "");
    // Two of the names are missing, but the result is only the first of them. An empty list has
    // nothing to fail and counts as success.
    EXPECT_EQ(platform::loadOggLibraries({"libogg.so.0", "libtobrik-missing.so.7", "libnot-either.so.1"}),
              "libtobrik-missing.so.7");
}

}  // namespace
