/*
 * Synthesises one voice in two passes over the buffer. The first sums harmonics weighted by the
 * vocal tract's response into a voiced signal, and filters noise through resonators tuned to the
 * same formants into a breath signal. The second divides each by its RMS over the whole length and
 * mixes them under their level curves, so mixing cannot start until both signals are complete. The
 * result is not limited to [-1, 1] here.
 */
#include "voice.hpp"

#include <array>

namespace snd {
namespace {

// Interpolates each formant as its own curve, using a member pointer to pull one field out of the
// vowel keys. Only the frequencies are scaled; the bandwidths stay fixed.
Vowel vowelAt(const std::vector<VowelKey>& keys, double t, double scaleBy) {
    auto pick = [&](auto member) {
        std::vector<Key> k;
        k.reserve(keys.size());
        for (const VowelKey& vk : keys) k.push_back({vk.t, vk.v.*member});
        return curve(k, t) * scaleBy;
    };
    return {pick(&Vowel::f1), pick(&Vowel::f2), pick(&Vowel::f3), pick(&Vowel::f4)};
}

constexpr std::array<double, 4> kBandwidths{90, 110, 170, 250};

// Magnitude of a cascade of analogue two-pole resonators, 1 at DC.
double tractGain(const Vowel& v, double f) {
    const std::array<double, 4> fs{v.f1, v.f2, v.f3, v.f4};
    double g = 1.0;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const double fc = fs[i];
        const double hb = kBandwidths[i] * 0.5;
        // At f = 0 the denominator equals this value, which gives the unit gain at DC. For fc =
        // 800 and hb = 45, the gain at f = 800 is about 8.9.
        const double num = fc * fc + hb * hb;
        const double den = std::sqrt(((f - fc) * (f - fc) + hb * hb) * ((f + fc) * (f + fc) + hb * hb));
        g *= num / den;
    }
    return g;
}

}  // namespace

Buffer renderVoice(const VoiceSpec& spec, double sr, std::size_t n) {
    // One generator supplies the three phases and then the noise, so an extra draw changes the
    // output for a given seed.
    Rng rng(spec.seed);
    const std::array<double, 3> jitterPhase{rng.uniform() * kTwoPi, rng.uniform() * kTwoPi,
                                            rng.uniform() * kTwoPi};
    const double maxHarmonicHz = std::min(sr * 0.45, 7500.0);

    // Vowel curves are sampled once per block: they move slowly, and the cost adds up.
    constexpr std::size_t kBlock = 16;
    Buffer voiced(n, 0.0);
    Buffer breath(n, 0.0);
    std::array<Resonator, 4> tract{};
    Biquad breathHp;
    breathHp.setHighpass(sr, 300.0, 0.7);

    double phase = 0.0;
    Vowel v{};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sr;
        if (i % kBlock == 0) {
            v = vowelAt(spec.vowel, t, spec.formantScale);
            // f4 is capped first because the limit on f3 depends on it. At 11025 Hz the cap is
            // 4851, below the Nyquist frequency.
            v.f4 = std::min(v.f4, sr * 0.44);
            v.f3 = std::min(v.f3, v.f4 - 300.0);
            const std::array<double, 4> fs{v.f1, v.f2, v.f3, v.f4};
            for (std::size_t k = 0; k < tract.size(); ++k) tract[k].set(sr, fs[k], kBandwidths[k] * 1.5);
        }

        double f0 = curve(spec.pitch, t);
        // The weights add up to 1, so the pitch never strays by more than the jitter fraction.
        const double wob = 0.5 * std::sin(kTwoPi * 4.3 * t + jitterPhase[0]) +
                           0.3 * std::sin(kTwoPi * 7.1 * t + jitterPhase[1]) +
                           0.2 * std::sin(kTwoPi * 11.7 * t + jitterPhase[2]);
        const double vib = spec.vibratoSemis * rampUp(t - spec.vibratoDelay, 0.15) *
                           std::sin(kTwoPi * spec.vibratoHz * t);
        f0 *= (1.0 + spec.jitter * wob) * std::pow(2.0, vib / 12.0);
        // Accumulating cycles keeps the waveform continuous while the pitch moves. Dropping whole
        // cycles is harmless because every harmonic number is an integer.
        phase += f0 / sr;
        phase -= std::floor(phase);

        double s = 0.0;
        for (int k = 1; k * f0 < maxHarmonicHz; ++k) {
            const double fk = k * f0;
            const double amp = std::pow(static_cast<double>(k), -spec.tilt) * tractGain(v, fk);
            // Soften the top harmonics so none pops in or out as the pitch moves.
            const double edge = std::clamp((maxHarmonicHz - fk) / (0.1 * maxHarmonicHz), 0.0, 1.0);
            s += amp * edge * std::sin(kTwoPi * k * phase);
        }
        voiced[i] = s;

        double x = breathHp.process(rng.bipolar());
        for (Resonator& r : tract) x = r.process(x);
        breath[i] = x;
    }

    const double vr = rmsOf(voiced);
    const double br = rmsOf(breath);
    Buffer out(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sr;
        const double vl = curve(spec.voicing, t);
        const double bl = curve(spec.breath, t) + spec.breathiness * vl;
        // A silent part has zero RMS and is left out, which avoids a division by zero.
        out[i] = (vr > 0 ? vl * voiced[i] / vr : 0.0) + (br > 0 ? bl * breath[i] / br : 0.0);
    }
    return out;
}

}  // namespace snd
