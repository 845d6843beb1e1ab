// "Zandover Hop": 32 bars at 140 bpm in C major, A A B A, looping seamlessly.
#include "sounds.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace snd {
namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kBeat = 18900;  // 140 bpm gives a whole number of samples per beat
// The beat divides evenly by four, giving 9450 and 4725 samples, so note starts never need
// rounding and cannot drift over the loop.
constexpr std::size_t kEighth = kBeat / 2;
constexpr std::size_t kSixteenth = kBeat / 4;
constexpr std::size_t kBar = 4 * kBeat;
constexpr std::size_t kBars = 32;
// 75600 samples a bar times 32 is 2,419,200 samples, about 54.9 s.
constexpr std::size_t kLength = kBar * kBars;

// Ends the program with status 1, so callers need no error path. Being noreturn, it also lets
// pitchClass end its default case without a value.
[[noreturn]] void badScore(const std::string& what) {
    std::fprintf(stderr, "make_sounds: bad score: %s\n", what.c_str());
    std::exit(1);
}

int pitchClass(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: badScore(std::string("note letter ") + letter);
    }
}

// "C5" is MIDI 72, "F#4" 66, "Bb3" 58.
int noteNumber(const std::string& name) {
    std::size_t i = 0;
    int pc = pitchClass(name.at(i++));
    // The pitch class may leave 0..11 here, which is harmless because the octave is added as a
    // plain sum: "Cb5" gives 72 - 1 = 71.
    if (i < name.size() && name[i] == '#') { ++pc; ++i; }
    else if (i < name.size() && name[i] == 'b') { --pc; ++i; }
    // Checked first because std::stoi throws on an empty string.
    if (i >= name.size()) badScore("octave missing in " + name);
    return 12 * (std::stoi(name.substr(i)) + 1) + pc;
}

// Start and length are in samples from the start of the loop. Length is the written value;
// playNotes shortens it when sounding the note. Velocity multiplies the part's gain.
struct Note {
    std::size_t start;
    std::size_t length;
    int midi;
    double velocity;
};

// One token per eighth: a note name, "-" to hold the previous note, "." for a rest.
std::vector<Note> parseMelody(const std::vector<std::string>& bars, std::size_t firstBar) {
    std::vector<Note> notes;
    // Counts eighths over the whole tune and is not reset per bar, so a hold at the start of a bar
    // extends a note from the bar before.
    std::size_t step = firstBar * 8;
    // True only while the latest token was a note or a hold, which guarantees that notes.back()
    // exists when a hold is read.
    bool holding = false;
    for (const std::string& bar : bars) {
        std::istringstream in(bar);
        std::string tok;
        std::size_t count = 0;
        while (in >> tok) {
            if (tok == "-") {
                if (!holding) badScore("hold without a note in \"" + bar + "\"");
                // "C6 -" thus becomes one note of 18900 samples, not two.
                notes.back().length += kEighth;
            } else if (tok == ".") {
                holding = false;
            } else {
                notes.push_back({step * kEighth, kEighth, noteNumber(tok), 1.0});
                holding = true;
            }
            ++step;
            ++count;
        }
        // A short or long bar would shift everything after it against the chords and drums, so it
        // is refused.
        if (count != 8) badScore("bar \"" + bar + "\" is not eight eighths");
    }
    return notes;
}

// Intervals are semitones above the root, so root + interval can pass 11; placeIn folds it back.
struct Chord {
    int root;  // pitch class
    std::vector<int> intervals;
};

Chord parseChord(const std::string& name) {
    Chord c{pitchClass(name.at(0)), {0, 4, 7}};
    // Marks how much of the name has been used. Suffixes are accepted in the order accidental, m,
    // 7, and leftovers are an error: "G7" gives 0, 4, 7, 10.
    std::size_t i = 1;
    // Wraps to stay in 0..11; a flat adds 11 rather than subtracting 1, so "Cb" becomes 11.
    if (i < name.size() && name[i] == '#') { c.root = (c.root + 1) % 12; ++i; }
    else if (i < name.size() && name[i] == 'b') { c.root = (c.root + 11) % 12; ++i; }
    if (i < name.size() && name[i] == 'm') { c.intervals = {0, 3, 7}; ++i; }
    if (i < name.size() && name[i] == '7') { c.intervals.push_back(10); ++i; }
    if (i != name.size()) badScore("chord " + name);
    return c;
}

// The pitch in [lo, lo + 12) with the given pitch class.
int placeIn(int pc, int lo) { return lo + ((pc - lo) % 12 + 12) % 12; }

// Two scale steps down in C major, for the harmony voice.
int thirdBelow(int midi) {
    // C5 (72) is step 0 of octave 6. Two steps down is -2, which wraps to step 5 one octave lower:
    // 12 * 5 + 9 = 69, A4.
    constexpr std::array<int, 7> scale{0, 2, 4, 5, 7, 9, 11};
    const int octave = midi / 12;
    const int pc = midi % 12;
    for (int d = 0; d < 7; ++d) {
        if (scale[static_cast<std::size_t>(d)] == pc) {
            int nd = d - 2;
            int no = octave;
            if (nd < 0) { nd += 7; --no; }
            return 12 * no + scale[static_cast<std::size_t>(nd)];
        }
    }
    // Notes outside the scale have no step to count from and get a plain minor third.
    return midi - 3;
}

// A stereo loop whose writes past the end wrap round to the start.
class Loop {
public:
    Loop() : left_(kLength, 0.0), right_(kLength, 0.0) {}
    void mix(std::size_t at, const Buffer& sound, double gain, double pan) {
        // Equal-power pan, so a centred sound reaches each side at about 0.71 of its gain.
        const double th = (pan + 1.0) * kPi / 4.0;
        const double gl = gain * std::cos(th);
        const double gr = gain * std::sin(th);
        for (std::size_t i = 0; i < sound.size(); ++i) {
            // The wrap lets the release of a note at the end ring into the first bar, as it will
            // when the loop repeats.
            const std::size_t j = (at + i) % kLength;
            left_[j] += gl * sound[i];
            right_[j] += gr * sound[i];
        }
    }
    // Hands out the buffer itself, so the echo and master stages work in place and can move it out
    // at the end.
    Buffer& left() { return left_; }
    Buffer& right() { return right_; }

private:
    Buffer left_, right_;
};

// Times are in seconds. The level climbs to 1 during attack, then sinks towards sustain at the
// decay rate until the gate closes, and release takes it to zero. Duty matters for Pulse only.
struct Tone {
    enum class Wave { Pulse, Triangle, Sine } wave = Wave::Pulse;
    double duty = 0.5;
    double attack = 0.005;
    double decay = 0.12;
    double sustain = 0.65;
    double release = 0.07;
    double vibratoSemis = 0.0;
    double vibratoDelay = 0.12;
    double brightness = 5000.0;  // low-pass corner
};

Buffer renderNote(const Tone& tone, double hz, std::size_t gate) {
    const std::size_t rel = samplesFor(tone.release, kRate);
    // The release comes on top of the gate, so the result is longer than the gate. With zero
    // release the tail branch below never runs and its division by rel is not reached.
    Buffer out(gate + rel, 0.0);
    Biquad lp;
    lp.setLowpass(kRate, tone.brightness, 0.707);
    double phase = 0.0;
    double level = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env;
        if (i < gate) {
            env = t < tone.attack ? rampUp(t, tone.attack)
                                  : tone.sustain + (1.0 - tone.sustain) * std::exp(-(t - tone.attack) / tone.decay);
            // Remembers where the gated part ended, so the release starts from that level without
            // a jump, even if the gate closes during the attack. A zero gate leaves it at 0 and
            // the note silent.
            level = env;
        } else {
            const double r = static_cast<double>(i - gate) / static_cast<double>(rel);
            // Half a cosine from level down to zero, flat at both ends to avoid a corner in the
            // sound.
            env = level * (0.5 + 0.5 * std::cos(kPi * r));
        }
        // Comes in after the delay and over a tenth of a second. A lead eighth is gated for about
        // 0.18 s and hardly wavers; held notes do.
        const double vib = tone.vibratoSemis * rampUp(t - tone.vibratoDelay, 0.1) * std::sin(kTwoPi * 5.8 * t);
        const double f = hz * std::pow(2.0, vib / 12.0);
        const double dt = f / kRate;
        // dt is the part of a cycle covered by one sample; pulse needs it as well as the phase.
        phase += dt;
        phase -= std::floor(phase);
        double v = 0.0;
        switch (tone.wave) {
        case Tone::Wave::Pulse: v = pulse(phase, dt, tone.duty); break;
        case Tone::Wave::Triangle: v = triangle(phase); break;
        case Tone::Wave::Sine: v = std::sin(kTwoPi * phase); break;
        }
        // The envelope is applied after the filter, so filter ringing is faded with the note and
        // cannot outlast it.
        out[i] = env * lp.process(v);
    }
    return out;
}

void playNotes(Loop& loop, const std::vector<Note>& notes, const Tone& tone, double gain, double pan,
               double gateFraction, int transpose = 0) {
    for (const Note& n : notes) {
        // Closing the gate early separates repeated notes. A lead eighth at 0.86 is held for 8127
        // of its 9450 samples, and its release then overlaps the next note.
        const auto gate = static_cast<std::size_t>(static_cast<double>(n.length) * gateFraction);
        loop.mix(n.start, renderNote(tone, midiToHz(n.midi + transpose), gate), gain * n.velocity, pan);
    }
}

Buffer kick() {
    Buffer b(samplesFor(0.25, kRate), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Pitch drops from 163 Hz towards 48 Hz within a few hundredths of a second, which gives
        // the beat its knock.
        phase += (48.0 + 115.0 * std::exp(-t / 0.022)) / kRate;
        phase -= std::floor(phase);
        b[i] = rampUp(t, 0.001) * std::exp(-t / 0.09) * std::sin(kTwoPi * phase);
    }
    // No fade at the front, since the 1 ms ramp already starts it. The end needs one because the
    // decay is still at about 6% when the buffer stops.
    fadeEdges(b, 0, 400);
    return b;
}

Buffer snare() {
    Buffer b(samplesFor(0.2, kRate), 0.0);
    Rng rng(0x5A4E);
    Biquad bp;
    bp.setBandpass(kRate, 2200.0, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double a = rampUp(t, 0.001);
        // A 185 Hz tone for the drum's body plus a longer, louder layer of band-passed noise for
        // the rattle.
        b[i] = a * (0.5 * std::exp(-t / 0.04) * std::sin(kTwoPi * 185.0 * t) +
                    1.6 * std::exp(-t / 0.055) * bp.process(rng.bipolar()));
    }
    fadeEdges(b, 0, 600);
    return b;
}

Buffer hat() {
    Buffer b(samplesFor(0.07, kRate), 0.0);
    Rng rng(0x4A7);
    Biquad hp;
    hp.setHighpass(kRate, 7000.0, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = rampUp(t, 0.0005) * std::exp(-t / 0.018) * hp.process(rng.bipolar());
    }
    fadeEdges(b, 0, 300);
    return b;
}

// Runs a filter over the loop twice and keeps the second pass, so its state wraps round too.
template <class Step>
void filterCircular(Buffer& x, Step step) {
    // The results are thrown away; this pass exists to leave step with the state it has at the
    // loop's end. It works only if step keeps its state outside itself, by reference.
    for (double v : x) step(v);
    for (double& v : x) v = step(v);
}

// Six bars; melody() adds a different two-bar ending after each use.
const std::vector<std::string> kMelodyA{
    "C5 E5 G5 E5 C6 - G5 -", "A5 - G5 E5 C5 - E5 -", "F5 - A5 - C6 - A5 F5", "G5 - D5 B4 D5 - G5 -",
    "C5 E5 G5 E5 C6 - E6 -", "D6 C6 A5 - E5 - A5 -",
};
const std::vector<std::string> kMelodyB{
    "A5 - A5 G5 A5 - C6 -", "B5 - B5 A5 B5 - D6 -", "G5 - E5 - B5 - G5 -", "A5 - - - E5 - C5 -",
    "F5 G5 A5 C6 F6 - C6 -", "D6 - B5 G5 D6 - G5 -", "F5 - A5 - D6 - C6 A5", "B5 - G5 - F5 - D5 -",
};

// Builds 8 + 8 + 8 + 8 bars. The endings steer what follows: the second leaves a G5 pickup into
// the B part, and the last runs down G5 F5 E5 D5 to the C5 that opens the loop.
std::vector<std::string> melody() {
    std::vector<std::string> m;
    auto append = [&](const std::vector<std::string>& bars) { m.insert(m.end(), bars.begin(), bars.end()); };
    append(kMelodyA);
    append({"F5 A5 D6 - B5 - G5 -", "C6 - G5 E5 C5 - . ."});
    append(kMelodyA);
    append({"F5 A5 D6 - B5 - G5 -", "C6 - - - . . G5 -"});
    append(kMelodyB);
    append(kMelodyA);
    append({"F5 A5 D6 - C6 - A5 -", "B5 - D6 - G5 F5 E5 D5"});
    return m;
}

// One entry per bar; two chords in a bar split it in halves.
const std::array<const char*, kBars> kChords{
    "C", "Am", "F", "G", "C", "Am", "Dm G", "C",
    "C", "Am", "F", "G", "C", "Am", "Dm G", "C",
    "F", "G", "Em", "Am", "F", "G", "Dm", "G7",
    "C", "Am", "F", "G", "C", "Am", "Dm", "G7",
};

std::vector<Chord> chordsOf(std::size_t bar) {
    std::istringstream in(kChords.at(bar));
    std::vector<Chord> out;
    std::string tok;
    while (in >> tok) out.push_back(parseChord(tok));
    // The bass and chord loop in makeMusic can tell only a first and a second half, so more than
    // two chords would be ignored there.
    if (out.empty() || out.size() > 2) badScore("chords of a bar");
    return out;
}

// Order matters: sectionOf casts bar / 8 straight to this type, so bars 16 to 23 are B. The bar
// must be below 32.
enum class Section { A1, A2, B, A3 };
Section sectionOf(std::size_t bar) { return static_cast<Section>(bar / 8); }

}  // namespace

Music makeMusic() {
    Loop loop;
    const std::vector<std::string> bars = melody();
    // The chord table has its size fixed by its type, but the melody is assembled at run time and
    // has to be counted.
    if (bars.size() != kBars) badScore("melody is not 32 bars");
    const std::vector<Note> lead = parseMelody(bars, 0);

    // Lead: square in the first half, a narrower pulse after; doubled in thirds from the second A.
    Tone leadTone;
    leadTone.vibratoSemis = 0.25;
    Tone leadThin = leadTone;
    leadThin.duty = 0.3;
    Tone harmonyTone;
    harmonyTone.duty = 0.25;
    harmonyTone.brightness = 3500.0;
    Tone bell;
    bell.wave = Tone::Wave::Sine;
    bell.decay = 0.15;
    bell.sustain = 0.3;
    bell.release = 0.15;

    std::vector<Note> leadFirst, leadSecond, harmony, sparkle;
    // A note belongs to the bar it starts in, even when it is held into the next.
    for (const Note& n : lead) {
        const std::size_t bar = n.start / kBar;
        (bar < 16 ? leadFirst : leadSecond).push_back(n);
        if (sectionOf(bar) != Section::A1) harmony.push_back({n.start, n.length, thirdBelow(n.midi), 1.0});
        if (sectionOf(bar) == Section::A3) sparkle.push_back(n);
    }
    // The lead gets its own bus so that the echo below repeats it and nothing else.
    Loop leadBus;
    playNotes(leadBus, leadFirst, leadTone, 0.26, 0.0, 0.86);
    playNotes(leadBus, leadSecond, leadThin, 0.28, 0.0, 0.86);
    playNotes(loop, harmony, harmonyTone, 0.10, -0.35, 0.8);
    playNotes(loop, sparkle, bell, 0.10, 0.3, 0.5, 12);

    // Lead echo: a dotted-eighth ping-pong, wrapped round the loop.
    {
        const std::size_t delay = 3 * kSixteenth;
        const Buffer& dry = leadBus.left();  // the lead bus is centred, so either side is the mono lead
        // Two loops long: the first half lets the echoes build up, and only the second is mixed
        // in, so the opening bar already carries echoes of the closing one.
        Buffer echoL(2 * kLength, 0.0), echoR(2 * kLength, 0.0);
        // Starting at delay keeps i - delay from going below zero, which would wrap in an unsigned
        // type.
        for (std::size_t i = delay; i < 2 * kLength; ++i) {
            // Each side feeds the other. A lead note returns left at 0.5 after 14175 samples,
            // right at 0.225 after 28350, then left at about 0.10, before the 0.22 mix gain.
            echoL[i] = 0.5 * dry[(i - delay) % kLength] + 0.45 * echoR[i - delay];
            echoR[i] = 0.45 * echoL[i - delay];
        }
        for (std::size_t i = 0; i < kLength; ++i) {
            loop.left()[i] += leadBus.left()[i] + 0.22 * echoL[kLength + i];
            loop.right()[i] += leadBus.right()[i] + 0.22 * echoR[kLength + i];
        }
    }

    Tone bassTone;
    bassTone.wave = Tone::Wave::Triangle;
    bassTone.attack = 0.004;
    bassTone.decay = 0.15;
    bassTone.sustain = 0.55;
    bassTone.release = 0.04;
    bassTone.brightness = 2500.0;
    Tone stab;
    stab.duty = 0.25;
    stab.attack = 0.003;
    stab.decay = 0.05;
    stab.sustain = 0.35;
    stab.release = 0.04;
    stab.brightness = 3000.0;
    Tone arp = stab;
    arp.duty = 0.125;
    arp.brightness = 4000.0;

    std::vector<Note> bass, stabs, arps;
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        const std::vector<Chord> chords = chordsOf(bar);
        const Section sec = sectionOf(bar);
        for (std::size_t e = 0; e < 8; ++e) {
            // With two chords the second takes over at the fifth eighth, halfway through the bar.
            const Chord& c = chords[chords.size() == 2 && e >= 4 ? 1 : 0];
            const std::size_t at = bar * kBar + e * kEighth;
            // Roots land in 40..51: F is 41, G 43, A 45 and C 48.
            const int root = placeIn(c.root, 40);
            if (sec == Section::B) {
                // Semitones above the root: root, octave, fifth, octave, twice a bar, with softer
                // offbeats.
                constexpr std::array<int, 8> walk{0, 12, 7, 12, 0, 12, 7, 12};
                bass.push_back({at, kEighth, root + walk[e], e % 2 == 0 ? 1.0 : 0.7});
            } else if (e % 2 == 0) {
                // Beats alternate between the root and the fifth below it, five semitones down: C
                // at 48, then G at 43.
                bass.push_back({at, kBeat, (e / 2) % 2 == 0 ? root : root - 5, 1.0});
            }
            if (sec == Section::B) {
                std::vector<int> tones;
                for (int iv : c.intervals) tones.push_back(placeIn(c.root + iv, 67));
                // Placing tones in 67..78 can break their order: F, A, C come out as 77, 69, 72.
                // Sorting makes the arpeggio climb.
                std::sort(tones.begin(), tones.end());
                // The pattern below uses index 3, so a triad gets its lowest tone again an octave
                // up. A seventh chord already has four tones.
                if (tones.size() == 3) tones.push_back(tones[0] + 12);
                // Eight sixteenths long, so it plays twice in a bar; e * 2 + k is the sixteenth
                // within the bar.
                constexpr std::array<std::size_t, 8> order{0, 1, 2, 3, 2, 1, 2, 3};
                for (std::size_t k = 0; k < 2; ++k)
                    arps.push_back({at + k * kSixteenth, kSixteenth, tones[order[(e * 2 + k) % 8]], 1.0});
            } else if (e % 2 == 1) {
                // Chords fall on the offbeats, between the bass notes, in the range 55..66.
                for (int iv : c.intervals) stabs.push_back({at, kEighth, placeIn(c.root + iv, 55), 1.0});
            }
        }
    }
    playNotes(loop, bass, bassTone, 0.42, 0.0, 0.75);
    playNotes(loop, stabs, stab, 0.075, -0.3, 0.45);
    playNotes(loop, arps, arp, 0.07, -0.45, 0.7);

    // Each drum is rendered once and the same buffer is mixed in at every hit.
    const Buffer k = kick();
    const Buffer s = snare();
    const Buffer h = hat();
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        const Section sec = sectionOf(bar);
        const std::size_t at = bar * kBar;
        // Bars count from 0, so fills come in bars 15, 23 and 31. Bar 7 has none, keeping the
        // first section light.
        const bool fill = bar % 8 == 7 && bar != 7;
        loop.mix(at, k, 0.5, 0.0);
        loop.mix(at + 2 * kBeat, k, 0.5, 0.0);
        if (sec == Section::B) loop.mix(at + 5 * kEighth, k, 0.35, 0.0);
        const double snareLevel = sec == Section::A1 ? 0.1 : 0.2;
        loop.mix(at + kBeat, s, snareLevel, 0.05);
        if (fill) {
            constexpr std::array<double, 4> rise{0.09, 0.12, 0.16, 0.21};
            // Four growing sixteenths take the place of the snare on the last beat and lead into
            // the next section or the loop's start.
            for (std::size_t j = 0; j < 4; ++j) loop.mix(at + 3 * kBeat + j * kSixteenth, s, rise[j], 0.05);
        } else {
            loop.mix(at + 3 * kBeat, s, snareLevel, 0.05);
        }
        for (std::size_t e = 0; e < 8; ++e) {
            const bool off = e % 2 == 1;
            // The first section has hats on offbeats only; later ones add quieter hits on the
            // beats.
            if (sec == Section::A1 && !off) continue;
            loop.mix(at + e * kEighth, h, off ? 0.07 : 0.035, 0.35);
        }
    }

    // Master: take off sub-rumble and the harshest top, then set a modest level.
    for (Buffer* ch : {&loop.left(), &loop.right()}) {
        // New filters for each channel, so the left side's state does not leak into the right. The
        // lambda holds them by reference, which filterCircular relies on.
        Biquad hp, lp;
        hp.setHighpass(kRate, 30.0, 0.707);
        lp.setLowpass(kRate, 11000.0, 0.707);
        filterCircular(*ch, [&hp, &lp](double v) { return lp.process(hp.process(v)); });
    }
    // Moved to spare copying over two million doubles per side; loop must not be read after this.
    std::vector<Buffer> chans{std::move(loop.left()), std::move(loop.right())};
    normalizePeak(chans, 0.5);
    Music m;
    m.rate = static_cast<int>(kRate);
    m.left = std::move(chans[0]);
    m.right = std::move(chans[1]);
    return m;
}

}  // namespace snd
