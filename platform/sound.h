// Sound effects and music, mixed in software into one audio stream.
// Effects are RIFF WAVE files, looked up by name and played once without
// waiting; any number of copies may play at once. Without an audio device
// the game runs silent, and everything below still answers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Mixer {
public:
    // Opens the audio device (its own subsystem); silent when that fails.
    Mixer();
    // openDevice false: never touches the audio device (tests drive mixInto).
    explicit Mixer(bool openDevice);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool hasDevice() const;    // also while it rests
    int rate() const;          // output frames a second (44100 where no device)
    // The device rests (closed, so nothing wakes to mix silence) once two
    // seconds have passed with no effect and no music; the next effect, or
    // music that has something to play, opens it again. Called by the loop
    // on the GUI thread; the opening and closing happen on a thread of the
    // mixer's own, so the loop never waits for the device.
    void restIfQuiet();
    bool resting() const;

    // Adds a named effect from the bytes of a WAV file (PCM 8 or 16 bit,
    // mono or stereo, any rate); converted to the output format when first played.
    // Throws platform::Error when the bytes are no such file.
    void addWave(const std::string& name, const std::uint8_t* data, std::size_t size);
    bool hasWave(const std::string& name) const;
    std::size_t waveBytes() const;   // what the effects take in memory
    // Throws platform::Error "Wave '<name>' not found".
    void play(const std::string& name);

    // The music source: called on the audio thread for interleaved stereo
    // S16 frames; returns how many it wrote (fewer means silence for the rest).
    using MusicSource = std::function<int(std::int16_t* out, int frames)>;
    void setMusicSource(MusicSource source);

    // For tests: mix `frames` output frames into `out` (stereo S16) on the
    // calling thread, as the device would. Only when there is no device.
    void mixInto(std::int16_t* out, int frames);
    // How many effects are playing right now, and the peak of the music
    // over the last mixed block (0 when silent).
    int voicesPlaying() const;
    int lastMusicPeak() const;
    // Called (on the GUI thread) with the name of every effect played.
    std::function<void(const std::string&)> onPlay;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens the music file for the worker: a descriptor to read, or -1 to play
// nothing. The output's own opener takes regular files only.
using MusicOpener = std::function<int(const std::string& path)>;

// Looped Ogg Vorbis music on a worker thread, fed into the mixer.
// run() starts it and returns at once; stop() asks it to end and returns at
// once; it can run again at once (it never refuses). Errors opening the file
// are silent: nothing plays and the output is idle again. Neither run() nor
// the destructor waits long for a worker: one stuck in a read is left behind.
class MusicOutput {
public:
    MusicOutput(Mixer& mixer, std::string path, MusicOpener openFile = {});
    ~MusicOutput();   // stops and waits (a little) for the worker
    void run();
    void stop();
    bool playing() const;   // running and has a file open
    // Waits up to timeoutMs until the worker has opened the file or given
    // up; returns playing(). For tests: run() itself never waits.
    bool waitUntilSettled(int timeoutMs) const;
    // Frames of music decoded and queued for the mixer so far (grows while
    // it plays; without a drain it stops once the queue is full).
    std::int64_t framesProduced() const;
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Loads the Ogg Vorbis libraries by name, in this order; returns the name of
// the first one that cannot be loaded, or an empty string when all loaded.
// The music output uses the decoder from here, so nothing links to it.
std::string loadOggLibraries(const std::vector<std::string>& names);
// The names used by the game: ogg, vorbis, vorbisfile, vorbisenc.
const std::vector<std::string>& oggLibraryNames();

}  // namespace platform
