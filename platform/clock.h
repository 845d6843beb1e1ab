// The game's only source of time. The real clock runs on SDL's performance
// counter; tests use the virtual clock and move it themselves.
#pragma once
#include <cstdint>

namespace platform {

using Micros = std::int64_t;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;                  // microseconds since an arbitrary start
    virtual bool isVirtual() const { return false; }
};

class RealClock final : public Clock {
public:
    RealClock();
    Micros now() const override;
private:
    std::uint64_t start_;
};

class VirtualClock final : public Clock {
public:
    Micros now() const override { return now_; }
    bool isVirtual() const override { return true; }
    void set(Micros t) { if (t > now_) now_ = t; }  // time never runs backwards
private:
    Micros now_ = 0;
};

// Milliseconds since midnight UTC of the system clock, for the random seed.
std::uint32_t utcMillisOfDay();

}  // namespace platform
