#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/error.h"
#include "platform/wave.h"

namespace platform {
namespace {
constexpr int OutputRate = 44100;
constexpr int BlockFrames = 1024;
// Long enough that a round with the music off does not open and close the
// device between every two throws.
constexpr int QuietBlocksBeforeRest = OutputRate / BlockFrames * 2;   // two seconds

struct Voice {
    // Shared ownership keeps a playing clip alive when addWave() replaces its name.
    std::shared_ptr<const std::vector<std::int16_t>> samples;   // stereo, output rate
    std::size_t pos = 0;                                        // next sample index
};
}  // namespace

struct Mixer::Impl {
    SDL_AudioDeviceID device = 0;  // touched by the keeper only, once it runs
    bool audioInit = false;
    std::atomic<int> quietBlocks{0};
    std::vector<std::int16_t> held;   // music taken while resting, played first

    // Guards voices and the music source; held by the audio callback for one
    // block and by the GUI thread only to push a voice.
    mutable std::mutex lock;
    std::vector<Voice> voices;
    MusicSource music;
    std::vector<std::int32_t> acc;
    std::vector<std::int16_t> musicBlock;

    // The wave list is touched by the GUI thread only. A clip is converted to
    // the output's format when first played: most wait a while for that, and
    // converting all of them is a good part of the start.
    struct Wave {
        PcmClip clip;
        std::shared_ptr<const std::vector<std::int16_t>> samples;   // stereo, output rate
        const std::vector<std::int16_t>& converted() {
            if (!samples) {
                samples = std::make_shared<const std::vector<std::int16_t>>(toStereo(clip, OutputRate));
                clip = PcmClip{};
            }
            return *samples;
        }
    };
    std::map<std::string, Wave> waves;

    std::atomic<int> voiceCount{0};
    std::atomic<int> musicPeak{0};

    // Opening and closing a device can take tens of milliseconds (a sound
    // server's round trips, the audio thread's last block), so the keeper
    // thread does both and the GUI thread only asks.
    enum class Want { Nothing, Open, Close, Quit };
    std::mutex keeperLock;
    std::condition_variable keeperCv;
    Want want = Want::Nothing;
    bool resting = false;          // closed, or closing, and nothing asked it open
    std::atomic<bool> deviceUp{false};   // the last open worked and no close followed
    std::thread keeper;

    void mix(std::int16_t* out, int frames);
    bool openDevice();
    void ask(Want w);
    void keep();
    void wake();
    static void callback(void* self, Uint8* stream, int len) {
        static_cast<Impl*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
    }
};

void Mixer::Impl::mix(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    const std::size_t n = std::size_t(frames) * 2;
    acc.assign(n, 0);

    int peak = 0;
    const bool heard = !voices.empty() || !held.empty();
    int got = 0;
    if (!held.empty()) {
        got = int(std::min(n, held.size()) / 2);
        musicBlock.assign(held.begin(), held.begin() + std::ptrdiff_t(got) * 2);
        held.erase(held.begin(), held.begin() + std::ptrdiff_t(got) * 2);
    }
    if (music && got < frames) {
        musicBlock.resize(n);
        got += std::clamp(music(musicBlock.data() + std::size_t(got) * 2, frames - got), 0, frames - got);
    }
    for (std::size_t i = 0; i < std::size_t(got) * 2; ++i) {
        int v = musicBlock[i];
        acc[i] += v;
        peak = std::max(peak, v < 0 ? -v : v);
    }
    musicPeak.store(peak, std::memory_order_relaxed);

    for (Voice& v : voices) {
        const auto& s = *v.samples;
        std::size_t take = std::min(n, s.size() - v.pos);
        for (std::size_t i = 0; i < take; ++i) acc[i] += s[v.pos + i];
        v.pos += take;
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const Voice& v) { return v.pos >= v.samples->size(); }),
                 voices.end());
    voiceCount.store(int(voices.size()), std::memory_order_relaxed);
    if (heard || got > 0) quietBlocks.store(0, std::memory_order_relaxed);
    else quietBlocks.fetch_add(1, std::memory_order_relaxed);

    for (std::size_t i = 0; i < n; ++i) out[i] = std::int16_t(std::clamp(acc[i], -32768, 32767));
}

bool Mixer::Impl::openDevice() {
    SDL_AudioSpec want{};
    want.freq = OutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BlockFrames;
    want.callback = &Impl::callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the device really takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) return false;
    quietBlocks = 0;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Mixer::Impl::ask(Want w) {
    std::lock_guard<std::mutex> guard(keeperLock);
    if (w == Want::Close && (resting || want == Want::Open)) return;
    if (w == Want::Open && !resting && deviceUp) return;
    if (want == Want::Quit) return;
    want = w;
    resting = w == Want::Close;
    keeperCv.notify_one();
}

void Mixer::Impl::keep() {
    std::unique_lock<std::mutex> guard(keeperLock);
    for (;;) {
        keeperCv.wait(guard, [this] { return want != Want::Nothing; });
        const Want w = want;
        want = Want::Nothing;
        if (w == Want::Quit) break;
        guard.unlock();
        if (w == Want::Close) {
            deviceUp = false;
            SDL_CloseAudioDevice(device);   // waits for the audio thread to end
            device = 0;
        } else if (device == 0) {
            deviceUp = openDevice();
        }
        guard.lock();
    }
    guard.unlock();
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

// Something is to be heard: a resting device opens again (the voice or the
// music is queued before its first block is mixed, so nothing is lost).
void Mixer::Impl::wake() { ask(Want::Open); }

Mixer::Mixer() : Mixer(true) {}

Mixer::Mixer(bool openDevice) : impl_(std::make_unique<Impl>()) {
    impl_->acc.reserve(BlockFrames * 2);
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    impl_->audioInit = true;
    if (!impl_->openDevice()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->audioInit = false;
        return;
    }
    impl_->deviceUp = true;
    impl_->keeper = std::thread([d = impl_.get()] { d->keep(); });
}

Mixer::~Mixer() {
    if (impl_->keeper.joinable()) {
        {
            std::lock_guard<std::mutex> guard(impl_->keeperLock);
            impl_->want = Impl::Want::Quit;
            impl_->keeperCv.notify_one();
        }
        impl_->keeper.join();
    }
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    if (impl_->audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A device that failed to open again after a rest counts as there: the
// next sound tries once more.
bool Mixer::hasDevice() const { return impl_->keeper.joinable(); }
bool Mixer::resting() const {
    std::lock_guard<std::mutex> guard(impl_->keeperLock);
    return impl_->resting;
}

void Mixer::restIfQuiet() {
    Impl& d = *impl_;
    if (!hasDevice()) return;
    if (resting()) {
        // Music switched on while resting has something to play: listen again.
        {
            std::lock_guard<std::mutex> guard(d.lock);
            if (!d.music || !d.held.empty()) return;
            std::vector<std::int16_t> block(BlockFrames * 2);
            const int got = std::clamp(d.music(block.data(), BlockFrames), 0, BlockFrames);
            if (got == 0) return;
            d.held.assign(block.begin(), block.begin() + std::ptrdiff_t(got) * 2);
        }
        d.wake();
    } else if (d.quietBlocks.load(std::memory_order_relaxed) >= QuietBlocksBeforeRest) {
        {
            // A sound played since the last block was mixed is still to be heard.
            std::lock_guard<std::mutex> guard(d.lock);
            if (!d.voices.empty() || !d.held.empty()) return;
        }
        d.quietBlocks.store(0, std::memory_order_relaxed);
        d.ask(Impl::Want::Close);
    }
}
int Mixer::rate() const { return OutputRate; }

void Mixer::addWave(const std::string& name, const std::uint8_t* data, std::size_t size) {
    impl_->waves[name] = Impl::Wave{parseWave(data, size), nullptr};
}

bool Mixer::hasWave(const std::string& name) const { return impl_->waves.count(name) != 0; }

std::size_t Mixer::waveBytes() const {
    std::size_t n = 0;
    for (const auto& [name, w] : impl_->waves)
        n += (w.samples ? w.samples->size() : w.clip.samples.size()) * sizeof(std::int16_t);
    return n;
}

void Mixer::play(const std::string& name) {
    auto it = impl_->waves.find(name);
    if (it == impl_->waves.end()) throw Error("Wave '" + name + "' not found");
    if (!it->second.converted().empty()) {
        {
            std::lock_guard<std::mutex> guard(impl_->lock);
            impl_->voices.push_back(Voice{it->second.samples, 0});
            impl_->voiceCount.store(int(impl_->voices.size()), std::memory_order_relaxed);
        }
        impl_->quietBlocks.store(0, std::memory_order_relaxed);
        impl_->wake();
    }
    if (onPlay) onPlay(name);
}

void Mixer::setMusicSource(MusicSource source) {
    const bool some = bool(source);
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        impl_->music = std::move(source);
        impl_->held.clear();
    }
    impl_->quietBlocks.store(0, std::memory_order_relaxed);
    if (some) impl_->wake();
}

void Mixer::mixInto(std::int16_t* out, int frames) {
    if (frames > 0) impl_->mix(out, frames);
}

int Mixer::voicesPlaying() const { return impl_->voiceCount.load(std::memory_order_relaxed); }
int Mixer::lastMusicPeak() const { return impl_->musicPeak.load(std::memory_order_relaxed); }

}  // namespace platform
