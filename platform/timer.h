// Window-message style timers and the frame timer, served on one timeline.
// A timer switched on ticks one full interval later and then every interval;
// setting the value it already has changes nothing; a real change restarts it.
// Intervals below 10 ms are served at 10 ms, the floor of window timers.
// A timer that fell behind ticks once: the intervals it missed are dropped
// and its next tick keeps its phase.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Scheduler;

class Timer {
public:
    Timer(Scheduler& owner, std::string name, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setEnabled(bool on);
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    int interval() const { return intervalMs_; }
    const std::string& name() const { return name_; }

    std::function<void()> onTimer;

private:
    friend class Scheduler;
    void restart();
    Scheduler& owner_;
    std::string name_;
    int intervalMs_;
    bool enabled_;
    Micros due_ = 0;
    int order_;
};

// The frame timer: one tick per presented frame while the window is active,
// paced at the display rate (60 Hz where the display reports none).
class FrameTimer {
public:
    FrameTimer(Scheduler& owner, std::string name);
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    const std::string& name() const { return name_; }
    std::function<void()> onTimer;
private:
    friend class Scheduler;
    Scheduler& owner_;
    std::string name_;
    bool enabled_ = false;
    int order_;
};

class Scheduler {
public:
    explicit Scheduler(Clock& clock) : clock_(clock) {}
    Clock& clock() { return clock_; }

    void setFrameRate(int hz);          // display refresh; 60 where unknown
    void setActive(bool active);        // frames tick only while the window is active
    bool active() const { return active_; }

    // Earliest due time of anything enabled, or -1 when nothing is due ever.
    Micros nextDue() const;
    // True while an enabled frame timer ticks (the window is active).
    bool framesRunning() const;
    // Runs, in time order (ties in creation order), every tick due at or
    // before `until`, with the clock at each tick's due time when virtual.
    // Ticks that came due after `heldSince` were held back on purpose (the
    // loop slept through them) and each of them runs; a timer already due by
    // `heldSince` fell behind (a stall, a blocking box, a long handler) and
    // ticks once for all it missed up to then. Returns the number of ticks run.
    int runDue(Micros until, Micros heldSince);
    // The same, with nothing held back before the clock's present time.
    int runDue(Micros until) { return runDue(until, clock_.now()); }
    // Where the next frame is due (frames run on the same timeline).
    Micros nextFrameDue() const { return nextFrame_; }

    // Wrapper that runs a handler; set by the application to catch errors.
    std::function<void(const std::function<void()>&)> dispatch;

private:
    friend class Timer;
    friend class FrameTimer;
    int registerTimer(Timer* t);
    void unregisterTimer(Timer* t);
    int registerFrame(FrameTimer* f);
    void restartFrames();
    void skipFramesPast(Micros t);
    Clock& clock_;
    std::vector<Timer*> timers_;
    std::vector<FrameTimer*> frames_;
    int nextOrder_ = 0;
    bool active_ = true;
    Micros framePeriodNum_ = 1000000;   // period = num / den microseconds
    Micros framePeriodDen_ = 60;
    Micros frameBase_ = 0;
    Micros frameIndex_ = 0;
    Micros nextFrame_ = 0;
};

}  // namespace platform
