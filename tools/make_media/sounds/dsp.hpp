// Small signal toolkit shared by the effects and the music.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace snd {

using Buffer = std::vector<double>;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64: identical sequence on every platform, unlike <random>'s distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

// RBJ biquad in transposed direct form II, which tolerates per-sample coefficient changes.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    void setLowpass(double sr, double f, double q) { set(sr, f, q, Kind::Low); }
    void setHighpass(double sr, double f, double q) { set(sr, f, q, Kind::High); }
    // Peak gain 1 at the centre.
    void setBandpass(double sr, double f, double q) { set(sr, f, q, Kind::Band); }

private:
    enum class Kind { Low, High, Band };
    void set(double sr, double f, double q, Kind kind) {
        f = std::clamp(f, 10.0, sr * 0.45);
        const double w = kTwoPi * f / sr;
        const double cw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        double nb0 = 0, nb1 = 0, nb2 = 0;
        switch (kind) {
        case Kind::Low: nb0 = (1 - cw) / 2; nb1 = 1 - cw; nb2 = (1 - cw) / 2; break;
        case Kind::High: nb0 = (1 + cw) / 2; nb1 = -(1 + cw); nb2 = (1 + cw) / 2; break;
        case Kind::Band: nb0 = alpha; nb1 = 0; nb2 = -alpha; break;
        }
        b0 = nb0 / a0; b1 = nb1 / a0; b2 = nb2 / a0;
        a1 = -2 * cw / a0; a2 = (1 - alpha) / a0;
    }
};

// Two-pole resonator with unity gain at DC; cascaded, these shape noise like a vowel.
struct Resonator {
    double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
    void set(double sr, double f, double bw) {
        const double r = std::exp(-kPi * bw / sr);
        c = -r * r;
        b = 2.0 * r * std::cos(kTwoPi * f / sr);
        a = 1.0 - b - c;
    }
    double process(double x) {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Key {
    double t;
    double v;
};

// Piecewise curve through keys with cosine easing, held flat outside the keys.
inline double curve(const std::vector<Key>& keys, double t) {
    if (keys.empty()) return 0.0;
    if (t <= keys.front().t) return keys.front().v;
    if (t >= keys.back().t) return keys.back().v;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const double span = b.t - a.t;
            const double u = span > 0 ? (t - a.t) / span : 1.0;
            const double e = 0.5 - 0.5 * std::cos(kPi * u);
            return a.v + (b.v - a.v) * e;
        }
    }
    return keys.back().v;
}

// Rising 0..1 over `len` seconds with a smooth (raised-cosine) shape.
inline double rampUp(double t, double len) {
    if (t <= 0) return 0.0;
    if (t >= len) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * t / len);
}

inline double peakOf(const Buffer& b) {
    double p = 0;
    for (double x : b) p = std::max(p, std::abs(x));
    return p;
}

inline double rmsOf(const Buffer& b) {
    if (b.empty()) return 0.0;
    double s = 0;
    for (double x : b) s += x * x;
    return std::sqrt(s / static_cast<double>(b.size()));
}

inline void scale(Buffer& b, double g) {
    for (double& x : b) x *= g;
}

// Scales every channel by one factor so that the loudest sample hits `target`.
inline void normalizePeak(std::vector<Buffer>& chans, double target) {
    double p = 0;
    for (const Buffer& c : chans) p = std::max(p, peakOf(c));
    if (p <= 0) return;
    for (Buffer& c : chans) scale(c, target / p);
}

// Raised-cosine fade in over `inLen` samples and fade out to exact silence over `outLen`.
inline void fadeEdges(Buffer& b, std::size_t inLen, std::size_t outLen) {
    const std::size_t n = b.size();
    for (std::size_t i = 0; i < inLen && i < n; ++i)
        b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(inLen));
    for (std::size_t i = 0; i < outLen && i < n; ++i) {
        const double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(outLen));
        b[n - 1 - i] *= g;
    }
}

inline void addInto(Buffer& dst, const Buffer& src, double gain = 1.0, std::size_t offset = 0) {
    for (std::size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += gain * src[i];
}

// Band-limited step correction for the pulse oscillator.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Pulse wave of the given duty at phase in [0,1), with its DC offset removed.
inline double pulse(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double p2 = phase + 1.0 - duty;
    p2 -= std::floor(p2);
    v -= polyBlep(p2, dt);
    return v - (2.0 * duty - 1.0);
}

inline double triangle(double phase) { return 4.0 * std::abs(phase - 0.5) - 1.0; }

inline double midiToHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

inline std::size_t samplesFor(double seconds, double sr) {
    return static_cast<std::size_t>(std::lround(seconds * sr));
}

}  // namespace snd
