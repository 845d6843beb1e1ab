/*
 * Synthesizes the short sound effects from nothing but arithmetic, one function per effect. Each
 * function takes silent buffers from blank, layers thumps, bells, filtered noise or rendered
 * voices into them as doubles, then calls normalizePeak and finally fadeEdges. That order matters,
 * because the level of a mix is known only once its last layer is in. Noise generators and voices
 * get fixed seeds inside the function that uses them, so the effects share no state. makeEffects
 * is the one way in and returns the finished set.
 */
#include "sounds.hpp"
#include "voice.hpp"

#include <array>

namespace snd {
namespace {

// Length is given as bytes of sample data, not seconds: 19584 bytes of 16-bit mono is 9792 frames,
// about 0.44 s at 22050 Hz.
Sound blank(const char* name, int channels, int rate, int bits, std::size_t dataBytes) {
    Sound s{name, channels, rate, bits, dataBytes, {}};
    // The format fields must be set before this, since frames() is asked for the length here. Zero
    // filling lets the generators add with += from the first layer on.
    s.samples.assign(static_cast<std::size_t>(channels), Buffer(s.frames(), 0.0));
    return s;
}

double tOf(std::size_t i, double sr) { return static_cast<double>(i) / sr; }

// Decaying sine whose pitch falls from `f0 + drop` to `f0` with time constant `dropTau`.
void addThump(Buffer& b, double sr, double start, double f0, double drop, double dropTau,
              double attack, double decayTau, double gain, double second = 0.0, double third = 0.0) {
    // Phase is counted in cycles and summed step by step because the pitch moves; sin(2*pi*f*t)
    // with a changing f would bend the pitch wrongly. With f0 55, drop 140 and dropTau 0.035 the
    // pitch starts at 195 Hz and is near 107 Hz after 35 ms.
    double phase = 0.0;
    const std::size_t from = samplesFor(start, sr);
    for (std::size_t i = from; i < b.size(); ++i) {
        const double t = tOf(i - from, sr);
        const double f = f0 + drop * std::exp(-t / dropTau);
        phase += f / sr;
        // Dropping whole cycles keeps the number small without a click: one cycle less is also
        // exactly two or three cycles less for the harmonics.
        phase -= std::floor(phase);
        const double env = rampUp(t, attack) * std::exp(-t / decayTau);
        // Stops once the tail is inaudible. The attack test is needed because the envelope is also
        // tiny while it is still rising. With decayTau 0.075 the stop comes about 1.04 s after the
        // start.
        if (env < 1e-6 && t > attack) break;
        const double w = kTwoPi * phase;
        b[i] += gain * env * (std::sin(w) + second * std::sin(2 * w) + third * std::sin(3 * w));
    }
}

// A bell-like strike: inharmonic partials, the higher ones dying sooner.
void addBell(Buffer& b, double sr, double start, double f, double tau, double gain) {
    struct Partial {
        double ratio, amp, tauScale;
    };
    constexpr std::array<Partial, 4> partials{{{1.0, 1.0, 1.0}, {2.0, 0.28, 0.6}, {2.76, 0.22, 0.45}, {5.4, 0.08, 0.25}}};
    const std::size_t from = samplesFor(start, sr);
    for (const Partial& p : partials) {
        const double fp = f * p.ratio;
        // Partials close to half the sample rate are left out, as they would fold back as false
        // low tones. At 22050 Hz the limit is 9922 Hz, so the 5.4 partial of G6 (8467 Hz) sounds,
        // while that of C7 (11302 Hz) is skipped.
        if (fp > sr * 0.45) continue;
        for (std::size_t i = from; i < b.size(); ++i) {
            const double t = tOf(i - from, sr);
            // The pitch is constant here, so time alone gives the phase and no running sum is
            // needed.
            const double env = rampUp(t, 0.0015) * std::exp(-t / (tau * p.tauScale));
            b[i] += gain * p.amp * env * std::sin(kTwoPi * fp * t);
        }
    }
}

// Soft cannon shot: a low thump with a cork-like pop and a puff of air.
Sound strili() {
    Sound s = blank("strili", 1, 22050, 16, 19584);
    const double sr = s.rate;
    Buffer& b = s.samples[0];
    addThump(b, sr, 0.0, 55.0, 140.0, 0.035, 0.003, 0.085, 1.0, 0.35, 0.1);

    // The pop: a short upward "bloop".
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The pop starts 4 ms after the thump. Earlier samples are skipped because a negative t
        // would make the decays grow, and phase stays at zero until then.
        const double t = tOf(i, sr) - 0.004;
        if (t < 0) continue;
        // Rises from 520 Hz towards 1420 Hz, reaching about 1089 Hz after 18 ms, while the level
        // fades almost as fast.
        const double f = 520.0 + 900.0 * (1.0 - std::exp(-t / 0.018));
        phase += f / sr;
        phase -= std::floor(phase);
        b[i] += 0.45 * rampUp(t, 0.0015) * std::exp(-t / 0.022) * std::sin(kTwoPi * phase);
    }

    // Air: band-passed noise sweeping down, dying away.
    Rng rng(0x5717111);
    Biquad bp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i, sr);
        // Retuned for every sample: the centre glides from 2750 Hz down towards 350 Hz and passes
        // 1233 Hz at 80 ms.
        bp.setBandpass(sr, 2400.0 * std::exp(-t / 0.08) + 350.0, 0.9);
        b[i] += 0.35 * rampUp(t, 0.002) * std::exp(-t / 0.06) * bp.process(rng.bipolar());
    }

    normalizePeak(s.samples, 0.5);
    // Fade lengths are in samples, so the tail's 0.08 s is converted to 1764 while the front gets
    // just 24, about 1 ms, to keep the hit sharp.
    fadeEdges(b, 24, samplesFor(0.08, sr));
    return s;
}

// A throw: a quick whoosh of filtered air, rising then falling in pitch.
Sound hod() {
    Sound s = blank("hod", 1, 11025, 8, 2625);
    const double sr = s.rate;
    Buffer& b = s.samples[0];
    const double len = tOf(b.size(), sr);
    Rng rng(0x40D);
    Biquad lo, hi;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double p = tOf(i, sr) / len;
        // Zero at both ends and 1 where p^0.75 is one half, at p near 0.4, so the whoosh swells
        // faster than it dies. The same curve drives loudness and pitch.
        const double bell = std::pow(std::sin(kPi * std::pow(p, 0.75)), 2.0);
        const double fc = 500.0 + 1900.0 * bell;
        lo.setBandpass(sr, fc, 1.6);
        // The upper band peaks at 2400 * 1.9 = 4560 Hz, still under the 5512 Hz that this sample
        // rate can carry.
        hi.setBandpass(sr, fc * 1.9, 2.2);
        // One noise value feeds both filters, so the two bands move together as a single gust.
        const double n = rng.bipolar();
        b[i] = bell * (lo.process(n) + 0.4 * hi.process(n));
    }
    normalizePeak(s.samples, 0.5);
    fadeEdges(b, 16, 60);
    return s;
}

// Heartbeat: a strong "lub" and a shorter, higher "dub", then rest.
Sound tep() {
    Sound s = blank("tep", 2, 44100, 16, 206552);
    const double sr = s.rate;
    for (std::size_t c = 0; c < 2; ++c) {
        Buffer& b = s.samples[c];
        // A little upper harmonic content so small speakers still carry it.
        addThump(b, sr, 0.010, 58.0, 40.0, 0.05, 0.012, 0.075, 1.0, 0.5, 0.22);
        // The second beat comes 0.275 s after the first, falls from 105 to 70 Hz instead of 98 to
        // 58, and is quieter and shorter.
        addThump(b, sr, 0.285, 70.0, 35.0, 0.035, 0.010, 0.055, 0.75, 0.45, 0.18);

        // Soft muffled knock on each beat, a touch different per side for width.
        Rng rng(0x7E9 + c);
        // Declared inside the channel loop so that each side has its own filter state. Only the
        // noise differs between sides; the thumps are identical and stay in the middle.
        Biquad lp;
        lp.setLowpass(sr, 380.0, 0.8);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = tOf(i, sr);
            // Clamping at zero holds the exponential at 1 before the onset. Unclamped, the second
            // beat's would be exp(11.4) at t = 0. Keeping the wait silent is left to rampUp.
            const double e1 = rampUp(t - 0.010, 0.006) * std::exp(-std::max(0.0, t - 0.010) / 0.03);
            const double e2 = rampUp(t - 0.285, 0.006) * std::exp(-std::max(0.0, t - 0.285) / 0.025);
            b[i] += 2.2 * (e1 + 0.7 * e2) * lp.process(rng.bipolar());
        }
    }
    normalizePeak(s.samples, 0.5);
    for (Buffer& b : s.samples) fadeEdges(b, 32, samplesFor(0.2, sr));
    return s;
}

// Clock bonus: a bright three-note twinkle.
Sound bonus() {
    Sound s = blank("bonus", 1, 22050, 16, 9630);
    const double sr = s.rate;
    Buffer& b = s.samples[0];
    // Notes start 45 ms apart but ring for longer, so they overlap into a chord.
    addBell(b, sr, 0.000, midiToHz(91), 0.09, 0.8);   // G6
    addBell(b, sr, 0.045, midiToHz(96), 0.10, 0.9);   // C7
    addBell(b, sr, 0.090, midiToHz(100), 0.12, 1.0);  // E7
    normalizePeak(s.samples, 0.6);
    // The sound ends 0.128 s after the last strike, when its main partial still has about a third
    // of its level; without this fade it would stop with a click.
    fadeEdges(b, 16, samplesFor(0.05, sr));
    return s;
}

// Menu click: a soft wooden tick.
Sound click() {
    Sound s = blank("click", 1, 11025, 8, 1008);
    const double sr = s.rate;
    Buffer& b = s.samples[0];
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i, sr);
        // Two tones share this attack: 1650 Hz gives the tap and is gone in a few milliseconds,
        // 720 Hz lasts twice as long and gives the body.
        const double a = rampUp(t, 0.0008);
        b[i] = a * (std::exp(-t / 0.006) * std::sin(kTwoPi * 1650.0 * t) +
                    0.6 * std::exp(-t / 0.012) * std::sin(kTwoPi * 720.0 * t));
    }
    normalizePeak(s.samples, 0.45);
    fadeEdges(b, 4, 300);
    return s;
}

// Three small voices cheering "yaaay!", spread across the stereo field.
Sound radost() {
    Sound s = blank("radost", 2, 16000, 16, 98924);
    const double sr = s.rate;
    const std::size_t n = s.frames();
    struct Cheerer {
        double pitch, onset, pan, stretch, formants, level;
        std::uint64_t seed;
    };
    // Columns follow Cheerer: pitch in Hz, onset in seconds, pan from -1 (left) to 1 (right), time
    // stretch, formant scale, level, seed. Different seeds and onsets keep the three from sounding
    // like one voice.
    constexpr std::array<Cheerer, 3> crowd{{{300.0, 0.000, -0.55, 1.00, 1.18, 1.0, 11},
                                            {370.0, 0.035, 0.55, 0.94, 1.26, 0.8, 12},
                                            {250.0, 0.060, 0.05, 1.04, 1.10, 0.75, 13}}};
    for (const Cheerer& c : crowd) {
        const double o = c.onset;
        const double k = c.stretch;
        VoiceSpec v;
        v.seed = c.seed;
        v.formantScale = c.formants;
        // Curve points are {seconds from the start of the sound, value}, so the onset is added to
        // each. The first voice goes from 234 Hz up to 366 Hz at 0.28 s and back to 234 Hz at 1.05
        // s.
        v.pitch = {{o, 0.78 * c.pitch}, {o + 0.09 * k, 1.12 * c.pitch}, {o + 0.28 * k, 1.22 * c.pitch},
                   {o + 0.62 * k, 1.16 * c.pitch}, {o + 0.86 * k, 1.0 * c.pitch}, {o + 1.05 * k, 0.78 * c.pitch}};
        // The first rise is not stretched, so slow and fast voices start equally crisply. The
        // latest curve ends at about 1.22 s, before the closing fade of this 1.55 s sound.
        v.voicing = {{o, 0.0}, {o + 0.04, 1.0}, {o + 0.72 * k, 1.0}, {o + 0.88 * k, 0.7}, {o + 1.08 * k, 0.0}};
        v.breath = {{o, 0.0}, {o + 0.02, 0.25}, {o + 0.08, 0.05}, {o + 1.0 * k, 0.05}, {o + 1.12 * k, 0.0}};
        v.breathiness = 0.08;
        v.vowel = {{o, vowels::kI}, {o + 0.10 * k, vowels::kAe}, {o + 0.55 * k, vowels::kAe},
                   {o + 0.80 * k, vowels::kE}, {o + 0.98 * k, vowels::kI}};
        v.vibratoHz = 6.2;
        v.vibratoSemis = 0.45;
        v.vibratoDelay = o + 0.25;
        v.tilt = 0.95;
        const Buffer voice = renderVoice(v, sr, n);
        // Equal-power panning: the angle runs from 0 to a quarter turn and the squares of the two
        // gains sum to 1. Pan -0.55 gives about 0.94 left and 0.35 right.
        const double th = (c.pan + 1.0) * kPi / 4.0;
        addInto(s.samples[0], voice, c.level * std::cos(th));
        addInto(s.samples[1], voice, c.level * std::sin(th));
    }

    // A small room: a few short echoes, different per side, to glue the voices together.
    constexpr std::array<std::array<double, 3>, 2> taps{{{0.013, 0.029, 0.047}, {0.017, 0.023, 0.041}}};
    for (std::size_t c = 0; c < 2; ++c) {
        // A copy, so that each tap repeats the dry voices only; reading the live channel would
        // echo the earlier echoes too. Gains fall as 0.22, 0.11, 0.073.
        const Buffer dry = s.samples[c];
        for (std::size_t j = 0; j < taps[c].size(); ++j)
            addInto(s.samples[c], dry, 0.22 / static_cast<double>(j + 1), samplesFor(taps[c][j], sr));
    }
    normalizePeak(s.samples, 0.65);
    for (Buffer& b : s.samples) fadeEdges(b, 16, samplesFor(0.25, sr));
    return s;
}

// A cartoon laugh: "ha-ha-ha-ha-haaa", bouncing down in pitch.
Sound smich() {
    Sound s = blank("smich", 1, 22050, 16, 73224);
    const double sr = s.rate;
    VoiceSpec v;
    v.seed = 21;
    v.formantScale = 1.12;
    v.tilt = 0.9;
    v.jitter = 0.015;
    constexpr int kSyllables = 6;
    constexpr double kStep = 0.17;
    constexpr double kBase = 330.0;
    for (int i = 0; i < kSyllables; ++i) {
        // Syllables start at 0.02, 0.19 and so on up to 0.87 s, and their base pitch drops from
        // about 389 to 299 Hz.
        const double o = 0.02 + kStep * i;
        const bool last = i == kSyllables - 1;
        const double p = kBase * (1.18 - 0.055 * i);
        // A short syllable ends 0.03 + 0.085 + 0.04 = 0.155 s after its start, inside the 0.17 s
        // step, so points stay in time order. Lengthening hold or fall past that would mix
        // neighbouring syllables.
        const double hold = last ? 0.34 : 0.085;
        const double fall = last ? 0.14 : 0.04;
        // Breath peaks at 12 ms, before voicing begins at 20 ms; that lead is what makes the "h".
        v.breath.push_back({o, 0.0});
        v.breath.push_back({o + 0.012, 0.55});
        v.breath.push_back({o + 0.035, 0.15});
        v.breath.push_back({o + 0.03 + hold, 0.1});
        v.breath.push_back({o + 0.03 + hold + fall, 0.0});
        v.voicing.push_back({o + 0.02, 0.0});
        v.voicing.push_back({o + 0.045, 1.0});
        v.voicing.push_back({o + 0.03 + hold, 0.85});
        v.voicing.push_back({o + 0.03 + hold + fall, 0.0});
        // Two points make each syllable slide down: 405 to 350 Hz for the first, 311 to 215 Hz for
        // the last.
        v.pitch.push_back({o + 0.02, p * 1.04});
        v.pitch.push_back({o + 0.03 + hold + fall, p * (last ? 0.72 : 0.9)});
        v.vowel.push_back({o + 0.02, vowels::kA});
        v.vowel.push_back({o + 0.03 + hold, vowels::kA});
        v.vowel.push_back({o + 0.03 + hold + fall, vowels::kUh});
    }
    v.vibratoHz = 7.0;
    v.vibratoSemis = 0.5;
    // Comes to 0.95 s, after the fifth syllable has ended at 0.855 s, so just the long last one
    // wavers.
    v.vibratoDelay = 0.02 + kStep * (kSyllables - 1) + 0.08;
    s.samples[0] = renderVoice(v, sr, s.frames());
    normalizePeak(s.samples, 0.65);
    fadeEdges(s.samples[0], 16, samplesFor(0.15, sr));
    return s;
}

// A swat: a wet splat, then a small squashed "oof".
Sound u() {
    Sound s = blank("u", 1, 11000, 8, 6520);
    const double sr = s.rate;
    Buffer& b = s.samples[0];

    Rng rng(0x0F);
    Biquad lp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i, sr);
        lp.setLowpass(sr, 350.0 + 3200.0 * std::exp(-t / 0.025), 1.4);
        // Grainy amplitude makes the noise sound wet rather than hissy.
        const double grain = 0.6 + 0.4 * std::sin(kTwoPi * 90.0 * t + 2.0 * std::sin(kTwoPi * 37.0 * t));
        // Assigns instead of adding, so this layer has to come before the thump and the voice.
        b[i] = 1.1 * rampUp(t, 0.002) * std::exp(-t / 0.035) * grain * lp.process(rng.bipolar());
    }
    addThump(b, sr, 0.0, 70.0, 110.0, 0.02, 0.002, 0.05, 0.7, 0.5);

    VoiceSpec v;
    v.seed = 31;
    v.formantScale = 1.15;
    v.tilt = 1.1;
    // The voice waits until the splat's decay is down to about 0.14. The hiss below is timed from
    // this value too.
    const double o = 0.07;
    v.pitch = {{o, 420.0}, {o + 0.05, 400.0}, {o + 0.30, 230.0}};
    v.voicing = {{o, 0.0}, {o + 0.03, 1.0}, {o + 0.18, 0.9}, {o + 0.30, 0.0}};
    v.breath = {{o, 0.0}, {o + 0.02, 0.5}, {o + 0.06, 0.1}, {o + 0.26, 0.1}, {o + 0.30, 0.0}};
    v.vowel = {{o, vowels::kOo}, {o + 0.12, vowels::kUh}, {o + 0.28, vowels::kU}};
    v.breathiness = 0.1;
    const Buffer oof = renderVoice(v, sr, b.size());
    addInto(b, oof, 0.55);

    // The closing "f": soft high hiss.
    Biquad fric;
    fric.setBandpass(sr, 3300.0, 1.2);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i, sr) - (o + 0.25);
        // The filter keeps running on noise while the envelope is zero, so it has settled when the
        // hiss enters at 0.32 s, under the end of the voice.
        const double env = t < 0 ? 0.0 : rampUp(t, 0.03) * std::exp(-t / 0.05);
        b[i] += 0.25 * env * fric.process(rng.bipolar());
    }
    normalizePeak(s.samples, 0.6);
    fadeEdges(b, 8, samplesFor(0.1, sr));
    return s;
}

// A dry crack, like a stick snapping, with a few splinters after it.
Sound prask() {
    Sound s = blank("prask", 1, 22050, 16, 22052);
    const double sr = s.rate;
    Buffer& b = s.samples[0];
    Rng rng(0x9A5C);
    struct Snap {
        double at, level;
    };
    std::vector<Snap> snaps{{0.010, 1.0}};
    double at = 0.025;
    for (int i = 0; i < 7; ++i) {
        // Level shrinks by a quarter per splinter with a random cut of up to 40%: 0.27 to 0.45 for
        // the first, about 0.05 to 0.08 for the seventh. Draws come from one sequence, so adding
        // or moving one changes every later sound value.
        snaps.push_back({at, 0.45 * std::pow(0.75, i) * (0.6 + 0.4 * rng.uniform())});
        // Gaps are 12 to 42 ms, which puts the last splinter at 0.277 s at the latest, well inside
        // the half second.
        at += 0.012 + 0.03 * rng.uniform();
    }
    for (const Snap& sn : snaps) {
        // Fresh filters for each snap, so no ringing carries over, and a new body pitch between
        // 1900 and 2500 Hz.
        Biquad body, air;
        body.setBandpass(sr, 1900.0 + 600.0 * rng.uniform(), 5.0);
        air.setHighpass(sr, 900.0, 0.7);
        const std::size_t from = samplesFor(sn.at, sr);
        for (std::size_t i = from; i < b.size(); ++i) {
            const double t = tOf(i - from, sr);
            const double burst = rampUp(t, 0.0004) * std::exp(-t / 0.0025);
            const double x = burst * rng.bipolar();
            // The burst is over in a few milliseconds, but the narrow body filter rings on, which
            // is why the loop does not stop with the burst.
            b[i] += sn.level * (air.process(x) + 3.0 * body.process(x) * std::exp(-t / 0.03));
        }
    }
    addThump(b, sr, 0.010, 140.0, 80.0, 0.01, 0.001, 0.04, 0.35);
    // Round off the very top so the crack stays crisp but not piercing.
    Biquad soft;
    // Runs over the finished mix and before normalizing, since filtering changes the peak.
    soft.setLowpass(sr, 7000.0, 0.7);
    for (double& x : b) x = soft.process(x);
    normalizePeak(s.samples, 0.6);
    fadeEdges(b, 8, samplesFor(0.15, sr));
    return s;
}

}  // namespace

std::vector<Sound> makeEffects() {
    return {strili(), hod(), tep(), bonus(), click(), radost(), smich(), u(), prask()};
}

}  // namespace snd
