/*
 * Supplies microseconds since the clock was built, and the UTC time of day.
 */
#include "platform/clock.h"

#include <chrono>

#include <SDL.h>

namespace platform {

RealClock::RealClock() : start_(SDL_GetPerformanceCounter()) {}

Micros RealClock::now() const {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    // Scales whole seconds and remainder apart, so the product cannot overflow early: 25 ticks at
    // 10 per second give 2000000 + 500000.
    return Micros(ticks / freq * 1000000 + (ticks % freq) * 1000000 / freq);
}

std::uint32_t utcMillisOfDay() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return std::uint32_t(ms % (24LL * 3600 * 1000));
}

}  // namespace platform
