// Formant voice: harmonics weighted by a vocal-tract response, plus shaped breath noise.
#pragma once

#include "dsp.hpp"

#include <cstdint>
#include <vector>

namespace snd {

struct Vowel {
    double f1, f2, f3, f4;
};

namespace vowels {
inline constexpr Vowel kI{300, 2300, 3000, 3700};      // "ee"
inline constexpr Vowel kE{480, 1950, 2600, 3600};      // "eh"
inline constexpr Vowel kAe{720, 1750, 2500, 3600};     // "a" in "cat"
inline constexpr Vowel kA{800, 1250, 2550, 3600};      // "ah"
inline constexpr Vowel kUh{600, 1150, 2450, 3500};     // "uh"
inline constexpr Vowel kOo{420, 950, 2300, 3300};      // "oo" in "book"
inline constexpr Vowel kU{320, 800, 2250, 3300};       // "oo" in "food"
}  // namespace vowels

struct VowelKey {
    double t;
    Vowel v;
};

struct VoiceSpec {
    std::vector<Key> pitch;        // fundamental in Hz
    std::vector<Key> voicing;      // level of the voiced part
    std::vector<Key> breath;       // level of the breath noise
    std::vector<VowelKey> vowel;   // vocal-tract shape over time
    double formantScale = 1.0;     // > 1 for a smaller, cartoonier speaker
    double vibratoHz = 5.5;
    double vibratoSemis = 0.0;
    double vibratoDelay = 0.15;
    double jitter = 0.012;         // slow random wobble of the pitch, as a fraction
    double tilt = 1.0;             // harmonic roll-off exponent of the source
    double breathiness = 0.0;      // breath mixed in wherever the voice sounds
    std::uint64_t seed = 1;
};

// Renders `n` samples at `sr`; both parts are brought to unit RMS before their levels apply.
Buffer renderVoice(const VoiceSpec& spec, double sr, std::size_t n);

}  // namespace snd
