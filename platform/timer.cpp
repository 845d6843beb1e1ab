/*
 * Keeps timers and frame timers on one microsecond timeline and runs their handlers in due order.
 * Each Timer carries its own due time, while the frame timers share a single next-frame time held
 * by the Scheduler. Both kinds register on construction and draw their order number from one
 * counter, which settles ties. The loop asks nextDue() how long it may wait, then calls runDue()
 * to run what has come due.
 */
#include "platform/timer.h"

#include <algorithm>

namespace platform {
namespace {
constexpr int MinIntervalMs = 10;   // window timers never tick faster
// Interval in microseconds after the floor: 3 ms gives 10000, 25 ms gives 25000.
Micros effective(int ms) { return Micros(std::max(ms, MinIntervalMs)) * 1000; }
}  // namespace

Timer::Timer(Scheduler& owner, std::string name, int intervalMs, bool enabled)
    : owner_(owner), name_(std::move(name)), intervalMs_(intervalMs), enabled_(false), order_(owner.registerTimer(this)) {
    // enabled_ starts false so that switching on here counts as a change and sets due_.
    setEnabled(enabled);
}

Timer::~Timer() { owner_.unregisterTimer(this); }

void Timer::restart() { due_ = owner_.clock().now() + effective(intervalMs_); }

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) restart();
}

void Timer::setInterval(int ms) {
    if (ms == intervalMs_) return;
    intervalMs_ = ms;
    if (enabled_) restart();
}

FrameTimer::FrameTimer(Scheduler& owner, std::string name) : owner_(owner), name_(std::move(name)), order_(owner.registerFrame(this)) {}

void FrameTimer::setEnabled(bool on) { enabled_ = on; }

int Scheduler::registerTimer(Timer* t) {
    timers_.push_back(t);
    return nextOrder_++;
}

void Scheduler::unregisterTimer(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

int Scheduler::registerFrame(FrameTimer* f) {
    frames_.push_back(f);
    // The first frame timer starts the frame timeline at the present; later ones join its phase.
    if (frames_.size() == 1) restartFrames();
    return nextOrder_++;
}

void Scheduler::setFrameRate(int hz) {
    framePeriodDen_ = hz > 0 ? hz : 60;
    restartFrames();
}

void Scheduler::restartFrames() {
    frameBase_ = clock_.now();
    frameIndex_ = 1;
    nextFrame_ = frameBase_ + framePeriodNum_ / framePeriodDen_;
}

void Scheduler::setActive(bool a) {
    if (a && !active_) restartFrames();
    active_ = a;
}

bool Scheduler::framesRunning() const {
    return active_ && std::any_of(frames_.begin(), frames_.end(), [](const FrameTimer* f) { return f->enabled_; });
}

Micros Scheduler::nextDue() const {
    Micros best = -1;
    for (const Timer* t : timers_)
        if (t->enabled_ && (best < 0 || t->due_ < best)) best = t->due_;
    if (active_)
        for (const FrameTimer* f : frames_)
            if (f->enabled_ && (best < 0 || nextFrame_ < best)) best = nextFrame_;
    return best;
}

// Frames missed while nothing drew them (or in a stall) are not made up.
void Scheduler::skipFramesPast(Micros t) {
    if (nextFrame_ > t) return;
    // The whole-number period only counts the frames to skip; the floor of 1 prevents division by
    // zero at rates above 1000000 Hz.
    const Micros period = std::max<Micros>(framePeriodNum_ / framePeriodDen_, 1);
    frameIndex_ += (t - nextFrame_) / period + 1;
    // Computed from the base, so rounding never adds up: at 60 Hz, adding 16666 each time would
    // lose 40 microseconds a second.
    nextFrame_ = frameBase_ + frameIndex_ * framePeriodNum_ / framePeriodDen_;
}

int Scheduler::runDue(Micros until, Micros heldSince) {
    int ran = 0;
    auto run = [this](const std::function<void()>& f) {
        if (!f) return;
        if (dispatch) dispatch(f);
        else f();
    };
    // Searches afresh after each tick, because a handler may switch, retime or create timers.
    for (;;) {
        // The earliest due tick; ties go to the component created first.
        Timer* bestTimer = nullptr;
        FrameTimer* bestFrame = nullptr;
        Micros bestDue = 0;
        int bestOrder = 0;
        auto earlier = [&](Micros due, int order) {
            return (!bestTimer && !bestFrame) || due < bestDue || (due == bestDue && order < bestOrder);
        };
        for (Timer* t : timers_)
            if (t->enabled_ && t->due_ <= until && earlier(t->due_, t->order_))
                bestTimer = t, bestDue = t->due_, bestOrder = t->order_;
        if (active_ && nextFrame_ <= until)
            for (FrameTimer* f : frames_)
                if (f->enabled_ && earlier(nextFrame_, f->order_))
                    bestFrame = f, bestTimer = nullptr, bestDue = nextFrame_, bestOrder = f->order_;
        if (!bestTimer && !bestFrame) {
            // Moves the frame time on even with no frame timer enabled, so enabling one later
            // meets no backlog.
            if (active_) skipFramesPast(until);
            return ran;
        }
        if (auto* vc = dynamic_cast<VirtualClock*>(&clock_)) vc->set(bestDue);
        ++ran;
        if (bestTimer) {
            const Micros step = effective(bestTimer->intervalMs_);
            Micros& due = bestTimer->due_;
            // Behind: this one tick stands for every interval missed by then.
            due += due <= heldSince ? ((heldSince - due) / step + 1) * step : step;
            run(bestTimer->onTimer);
        } else {
            ++frameIndex_;
            nextFrame_ = frameBase_ + frameIndex_ * framePeriodNum_ / framePeriodDen_;
            skipFramesPast(clock_.now());
            run(bestFrame->onTimer);
        }
    }
}

}  // namespace platform
