#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/regular_file.h"
#include "platform/sound.h"
#include "platform/wave.h"

namespace platform {
namespace {

constexpr int OutputRate = 44100;
constexpr std::size_t RingFrames = 16384;          // about 0.37 s decoded ahead
constexpr std::size_t RefillFrames = RingFrames / 4;  // the worker wakes for this much room
// How long run() and the destructor wait for an old worker: noticing a stop
// takes it one packet's decode, far less than this.
constexpr std::chrono::milliseconds WorkerGrace{200};

std::mutex libraryLock;
std::vector<void*> libraryHandles;   // kept open for the life of the process

// The decoder's entry points, looked up in whatever loadOggLibraries loaded;
// nothing links to libvorbisfile.
struct VorbisApi {
    decltype(&::ov_open_callbacks) openCallbacks = nullptr;
    decltype(&::ov_read) read = nullptr;
    decltype(&::ov_pcm_seek) pcmSeek = nullptr;
    decltype(&::ov_raw_seek) rawSeek = nullptr;
    decltype(&::ov_info) info = nullptr;
    decltype(&::ov_clear) clear = nullptr;
    bool usable() const { return openCallbacks && read && (pcmSeek || rawSeek) && info && clear; }
};

template <typename F>
void lookUp(F& fn, const char* name) {
    // RTLD_DEFAULT searches the global symbol scope, so the libraries must be opened with
    // RTLD_GLOBAL to be found here.
    fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const VorbisApi* vorbisApi() {
    static VorbisApi api;
    static bool resolved = false;
    std::lock_guard<std::mutex> guard(libraryLock);
    if (resolved) return &api;
    for (int attempt = 0; attempt < 2; ++attempt) {
        lookUp(api.openCallbacks, "ov_open_callbacks");
        lookUp(api.read, "ov_read");
        lookUp(api.pcmSeek, "ov_pcm_seek");
        lookUp(api.rawSeek, "ov_raw_seek");
        lookUp(api.info, "ov_info");
        lookUp(api.clear, "ov_clear");
        if (api.usable()) {
            resolved = true;
            return &api;
        }
        // Nobody loaded them yet (a test, say): load the game's set here.
        for (const std::string& name : oggLibraryNames()) {
            if (void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL)) libraryHandles.push_back(h);
        }
    }
    return nullptr;
}

std::size_t readFile(void* ptr, std::size_t size, std::size_t n, void* f) {
    return std::fread(ptr, size, n, static_cast<FILE*>(f));
}
int seekFile(void* f, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(f), off_t(offset), whence);
}
// Through this callback ov_clear closes the file, so work() must not close it again after a
// successful open.
int closeFile(void* f) { return std::fclose(static_cast<FILE*>(f)); }
long tellFile(void* f) { return std::ftell(static_cast<FILE*>(f)); }

}  // namespace

// Stops at the first failure but keeps the libraries opened before it.
std::string loadOggLibraries(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> guard(libraryLock);
    for (const std::string& name : names) {
        void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!h) return name;
        libraryHandles.push_back(h);
    }
    return {};
}

const std::vector<std::string>& oggLibraryNames() {
    // Dependencies come first: vorbis needs ogg, and the last two need vorbis.
    static const std::vector<std::string> names = {"libogg.so.0", "libvorbis.so.0", "libvorbisfile.so.3",
                                                   "libvorbisenc.so.2"};
    return names;
}

namespace {

// One run of the music. The worker thread, the mixer's source and the output
// each hold it, so a worker left behind in a read that never returns (a hung
// file system) touches only what it owns.
struct MusicRun {
    std::string path;
    MusicOpener openFile;
    std::shared_ptr<std::atomic<std::int64_t>> produced;   // shared by every run of one output

    std::mutex m;
    std::condition_variable roomCv;      // the worker waits here for room or a stop
    std::condition_variable settledCv;   // open finished one way or the other, or the worker ended
    std::vector<std::int16_t> ring = std::vector<std::int16_t>(RingFrames * 2);
    std::size_t head = 0, count = 0;     // in frames
    bool stopRequested = false;
    bool open = false;                   // the file is open and playing
    bool settled = false;
    bool ended = false;

    MusicRun(std::string p, MusicOpener o, std::shared_ptr<std::atomic<std::int64_t>> counter)
        : path(std::move(p)), openFile(std::move(o)), produced(std::move(counter)) {}

    int drain(std::int16_t* out, int frames);
    void requestStop();
    void work();
    void finish();
    bool decode(OggVorbis_File& vf, const VorbisApi& api, StreamResampler& rs, int& stream,
                bool& emptyLoop, std::vector<std::int16_t>& pending);
};

int MusicRun::drain(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(m);
    if (stopRequested || frames <= 0) return 0;
    std::size_t n = std::min(std::size_t(frames), count);
    for (std::size_t done = 0; done < n;) {
        std::size_t run = std::min(n - done, RingFrames - head);
        std::copy_n(ring.begin() + std::ptrdiff_t(head * 2), run * 2, out + done * 2);
        head = (head + run) % RingFrames;
        done += run;
    }
    count -= n;
    if (RingFrames - count >= RefillFrames) roomCv.notify_one();
    return int(n);
}

void MusicRun::requestStop() {
    std::lock_guard<std::mutex> guard(m);
    stopRequested = true;
    head = count = 0;   // silent from the next block on
    roomCv.notify_all();
}

void MusicRun::finish() {
    std::lock_guard<std::mutex> guard(m);
    open = false;
    settled = true;
    ended = true;
    settledCv.notify_all();
}

// Decodes one packet's worth into `pending` (stereo, output rate); at the
// end of the file seeks back to the start. False when decoding cannot go on.
bool MusicRun::decode(OggVorbis_File& vf, const VorbisApi& api, StreamResampler& rs, int& stream,
                      bool& emptyLoop, std::vector<std::int16_t>& pending) {
    static thread_local std::vector<char> bytes(16384);
    static thread_local std::vector<std::int16_t> stereo;
    constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    int link = -1;
    long got = api.read(&vf, bytes.data(), int(bytes.size()), bigEndian, 2, 1, &link);
    if (got == OV_HOLE) return true;   // a gap in the data; decoding goes on
    if (got < 0) return false;
    if (got == 0) {
        // A file that yields no samples would loop forever without sound.
        if (emptyLoop) return false;
        emptyLoop = true;
        if (api.pcmSeek && api.pcmSeek(&vf, 0) == 0) return true;
        return api.rawSeek && api.rawSeek(&vf, 0) == 0;
    }
    emptyLoop = false;
    vorbis_info* vi = api.info(&vf, link);
    if (!vi || vi->channels < 1 || vi->rate < 1) return false;
    if (link != stream) {
        stream = link;
        rs.setRate(int(vi->rate));
    }
    const int ch = vi->channels;
    // Vorbis puts the centre second for three, five or more channels.
    const int right = ch == 1 ? 0 : (ch == 3 || ch >= 5) ? 2 : 1;
    const std::size_t frames = std::size_t(got) / (2 * std::size_t(ch));
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data());
    stereo.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        stereo[2 * i] = s[i * std::size_t(ch)];
        stereo[2 * i + 1] = s[i * std::size_t(ch) + std::size_t(right)];
    }
    if (rs.passThrough()) pending.insert(pending.end(), stereo.begin(), stereo.end());
    else rs.push(stereo, pending);
    return true;
}

void MusicRun::work() {
    const VorbisApi* api = vorbisApi();
    if (!api) return finish();
    const int fd = openFile(path);
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        return finish();
    }
    OggVorbis_File vf;
    ov_callbacks cb{&readFile, &seekFile, &closeFile, &tellFile};
    if (api->openCallbacks(f, &vf, nullptr, 0, cb) != 0) {
        std::fclose(f);   // a failed open leaves the file to us
        return finish();
    }

    {
        std::lock_guard<std::mutex> guard(m);
        if (!stopRequested) open = true;
        settled = true;
        settledCv.notify_all();
    }

    StreamResampler rs(OutputRate);
    int stream = -2;
    bool emptyLoop = false;
    std::vector<std::int16_t> pending;
    std::size_t offset = 0;   // frames of `pending` already queued
    for (;;) {
        if (offset * 2 >= pending.size()) {
            pending.clear();
            offset = 0;
            {
                std::lock_guard<std::mutex> guard(m);
                if (stopRequested) break;
            }
            if (!decode(vf, *api, rs, stream, emptyLoop, pending)) break;
            continue;
        }
        const std::size_t left = pending.size() / 2 - offset;
        std::unique_lock<std::mutex> lock(m);
        roomCv.wait(lock, [&] { return stopRequested || RingFrames - count >= std::min(left, RefillFrames); });
        if (stopRequested) break;
        std::size_t n = std::min(left, RingFrames - count);
        std::size_t tail = (head + count) % RingFrames;
        for (std::size_t done = 0; done < n;) {
            std::size_t run = std::min(n - done, RingFrames - tail);
            std::copy_n(pending.begin() + std::ptrdiff_t((offset + done) * 2), run * 2,
                        ring.begin() + std::ptrdiff_t(tail * 2));
            tail = (tail + run) % RingFrames;
            done += run;
        }
        count += n;
        offset += n;
        produced->fetch_add(std::int64_t(n), std::memory_order_relaxed);
    }
    api->clear(&vf);
    finish();
}

}  // namespace

struct MusicOutput::Impl {
    Mixer& mixer;
    std::string path;
    MusicOpener openFile;
    std::shared_ptr<std::atomic<std::int64_t>> produced = std::make_shared<std::atomic<std::int64_t>>(0);
    std::shared_ptr<MusicRun> current;   // the last run started
    std::thread worker;                  // its thread, until joined or left behind
    std::shared_ptr<MusicRun> stuck;     // a run left behind, still in its read

    Impl(Mixer& mx, std::string p, MusicOpener o) : mixer(mx), path(std::move(p)), openFile(std::move(o)) {}
    void retire();
};

// Stops the current run and waits a little for its worker; one that is still
// stuck then is left behind: it costs the music, never the game.
void MusicOutput::Impl::retire() {
    if (!current) return;
    current->requestStop();
    if (!worker.joinable()) return;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(current->m);
        ended = current->settledCv.wait_for(lock, WorkerGrace, [&] { return current->ended; });
    }
    if (ended) {
        worker.join();
    } else {
        worker.detach();
        stuck = current;
    }
}

MusicOutput::MusicOutput(Mixer& mixer, std::string path, MusicOpener openFile)
    : impl_(std::make_unique<Impl>(mixer, std::move(path), openFile ? std::move(openFile) : MusicOpener(&openRegularFile))) {}

MusicOutput::~MusicOutput() {
    impl_->mixer.setMusicSource(nullptr);
    impl_->retire();
}

void MusicOutput::run() {
    Impl& d = *impl_;
    if (d.stuck) {
        // While a worker left behind is still in its read, a new one would
        // only get stuck beside it: the music stays off until it comes back.
        std::lock_guard<std::mutex> guard(d.stuck->m);
        if (!d.stuck->ended) return;
    }
    d.stuck.reset();
    if (d.current) {
        std::lock_guard<std::mutex> guard(d.current->m);
        if (!d.current->ended && !d.current->stopRequested) return;   // already playing: no second copy
    }
    // A worker still winding down ends now; it only has to notice the flag.
    d.retire();
    if (d.stuck) return;
    auto run = std::make_shared<MusicRun>(d.path, d.openFile, d.produced);
    d.current = run;
    d.mixer.setMusicSource([run](std::int16_t* out, int frames) { return run->drain(out, frames); });
    d.worker = std::thread([run] { run->work(); });
}

void MusicOutput::stop() {
    if (impl_->current) impl_->current->requestStop();
}

bool MusicOutput::playing() const {
    const auto& r = impl_->current;
    if (!r) return false;
    std::lock_guard<std::mutex> guard(r->m);
    return r->open && !r->stopRequested;
}

bool MusicOutput::waitUntilSettled(int timeoutMs) const {
    const auto& r = impl_->current;
    if (!r) return false;
    std::unique_lock<std::mutex> lock(r->m);
    r->settledCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return r->settled; });
    return r->open && !r->stopRequested;
}

std::int64_t MusicOutput::framesProduced() const { return impl_->produced->load(std::memory_order_relaxed); }

}  // namespace platform
