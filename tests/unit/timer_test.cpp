// The timeline of timers and frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/timer.h"

namespace {

using platform::Micros;

struct Timeline : ::testing::Test {
    platform::VirtualClock clock;
    platform::Scheduler sched{clock};
    std::vector<std::pair<Micros, std::string>> log;
    void record(platform::Timer& t) {
        t.onTimer = [this, &t] { log.emplace_back(clock.now(), t.name()); };
    }
    // As the loop does while frames run: sleep until the next frame, then
    // serve what came due.
    void sleepToTheNextFrame() {
        const Micros slept = clock.now();
        clock.set(sched.nextFrameDue());
        sched.runDue(sched.nextFrameDue(), slept);
    }
    std::vector<Micros> ticksOf(const std::string& name) const {
        std::vector<Micros> v;
        for (const auto& [at, n] : log) if (n == name) v.push_back(at);
        return v;
    }
};

// Intervals are in milliseconds and the timeline in microseconds: switched on at 500, an 1100 ms
// timer first ticks at 500 + 1100000 = 1100500. The third tick, at 3300500, falls exactly on the
// runDue limit and is still served.
TEST_F(Timeline, FirstTickOneIntervalAfterSwitchingOnThenEveryInterval) {
    platform::Timer t(sched, "t", 1100, false);
    record(t);
    clock.set(500);
    t.setEnabled(true);
    sched.runDue(500 + 3300000);
    EXPECT_EQ(ticksOf("t"), (std::vector<Micros>{1100500, 2200500, 3300500}));
}

// Setting a value the timer already has must leave its due time alone. Had either call restarted
// it at 600000, the tick would come at 1600000 and the log would be empty.
TEST_F(Timeline, SwitchingOnARunningTimerDoesNotRestartIt) {
    platform::Timer t(sched, "t", 1000, true);
    record(t);
    sched.runDue(600000);
    clock.set(600000);
    t.setEnabled(true);          // already on
    t.setInterval(1000);         // the value it has
    sched.runDue(1000000);
    EXPECT_EQ(ticksOf("t"), std::vector<Micros>{1000000});
}

// A new interval counts from the moment of the change: 600000 + 500000 = 1100000. Switching off
// drops the tick due at 1600000, and switching on at 1300000 gives 1800000.
TEST_F(Timeline, ARealChangeRestartsAFullInterval) {
    platform::Timer t(sched, "t", 1000, true);
    record(t);
    sched.runDue(600000);
    clock.set(600000);
    t.setInterval(500);
    sched.runDue(1200000);
    EXPECT_EQ(ticksOf("t"), std::vector<Micros>{1100000});
    t.setEnabled(false);
    clock.set(1300000);
    t.setEnabled(true);
    sched.runDue(2000000);
    EXPECT_EQ(ticksOf("t"), (std::vector<Micros>{1100000, 1800000}));
}

// An interval of 1 ms is served as 10 ms, so 100 ms hold ten ticks, the last one exactly on the
// limit.
TEST_F(Timeline, ShortIntervalsTickAtTheTenMillisecondFloor) {
    platform::Timer t(sched, "t", 1, true);
    record(t);
    sched.runDue(100000);
    EXPECT_EQ(ticksOf("t").size(), 10u);
    EXPECT_EQ(ticksOf("t").front(), 10000);
}

TEST_F(Timeline, TiesRunInCreationOrderAndTimeOrderOverall) {
    platform::Timer a(sched, "a", 20, true), b(sched, "b", 10, true), c(sched, "c", 20, true);
    record(a), record(b), record(c);
    sched.runDue(40000);
    std::vector<std::string> names;
    for (const auto& e : log) names.push_back(e.second);
    // Only b is due at 10 and 30 ms. At 20 and 40 ms all three are due and run as a, b, c,
    // although b has the shorter interval.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "b", "c", "b", "a", "b", "c"}));
}

TEST_F(Timeline, AHandlerThatSwitchesAnotherTimerOnStartsItFromItsOwnTime) {
    platform::Timer a(sched, "a", 100, true), b(sched, "b", 50, false);
    record(b);
    // Runs at 100000, so b is first due at 100000 + 50000 = 150000, even though runDue was asked
    // to go on to 1000000. Switching a off makes this its only tick.
    a.onTimer = [&] { b.setEnabled(true); a.setEnabled(false); };
    sched.runDue(1000000);
    EXPECT_EQ(ticksOf("b").front(), 150000);
}

struct StallCase {
    const char* what;
    int intervalMs;
    Micros stallAt, stall;   // a handler that runs at stallAt holds the thread this long
};

// Serves as the harness does: every tick at its own due time, so only the
// stall leaves a timer behind.
TEST_F(Timeline, ATimerThatFellBehindTicksOnceAndKeepsItsPhase) {
    const std::vector<StallCase> cases = {
        {"a 45 ms stall of a 10 ms timer", 10, 15000, 45000},
        {"a box held 20 s over a 2 s timer", 2000, 100000, 20000000},
        {"a stall over two intervals", 10, 15000, 20000},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::VirtualClock vc;
        platform::Scheduler s(vc);
        platform::Timer t(s, "t", c.intervalMs, true), box(s, "box", int(c.stallAt / 1000), true);
        std::vector<Micros> ticks;
        t.onTimer = [&] { ticks.push_back(vc.now()); };
        box.onTimer = [&] {
            box.setEnabled(false);
            vc.set(vc.now() + c.stall);
        };
        const Micros step = Micros(c.intervalMs) * 1000, end = c.stallAt + c.stall;
        for (Micros next; (next = s.nextDue()) >= 0 && next <= end + 3 * step;) s.runDue(next);
        const auto atEnd = std::count(ticks.begin(), ticks.end(), end);
        EXPECT_EQ(atEnd, 1) << "one tick stands for every interval missed";
        const auto after = std::find_if(ticks.begin(), ticks.end(), [&](Micros at) { return at > end; });
        ASSERT_NE(after, ticks.end());
        EXPECT_EQ(*after % step, 0) << "the next tick keeps its phase";
        EXPECT_LE(*after - end, step);
    }
}

// While frames run the loop sleeps until the next frame: the ticks that came
// due meanwhile were held back on purpose and each one runs, in time order
// with the frame, so a 10 ms timer still ticks 100 times a second.
TEST_F(Timeline, TicksHeldBackUntilTheNextFrameAllRunInOrder) {
    platform::Timer t(sched, "t", 10, true);
    platform::FrameTimer f(sched, "frame");
    record(t);
    f.onTimer = [this] { log.emplace_back(clock.now(), "frame"); };
    f.setEnabled(true);
    while (sched.nextFrameDue() <= 1000000) sleepToTheNextFrame();
    EXPECT_EQ(ticksOf("t").size(), 100u);
    EXPECT_EQ(ticksOf("frame").size(), 60u);
    // Between two frames lie exactly the ticks that were due between them.
    int seen = 0;
    Micros lastFrame = 0;
    for (const auto& [at, name] : log) {
        if (name != "frame") {
            ++seen;
            continue;
        }
        EXPECT_EQ(seen, at / 10000 - lastFrame / 10000) << "frame at " << at;
        seen = 0;
        lastFrame = at;
    }
}

// A handler holds the thread past a few ticks, then the loop sleeps to the
// next frame: the timer that fell behind ticks once for what it missed, and
// the tick that came due while the loop slept runs too.
TEST_F(Timeline, AStallThenASleepToTheNextFrame) {
    platform::Timer t(sched, "t", 10, true);
    platform::FrameTimer f(sched, "frame");
    record(t);
    f.setEnabled(true);
    clock.set(45000);
    sleepToTheNextFrame();   // the frame of 16.7 ms is late: served at once
    sleepToTheNextFrame();   // the next one at 50 ms
    EXPECT_EQ(ticksOf("t"), (std::vector<Micros>{45000, 50000}));
    EXPECT_EQ(sched.nextDue(), 60000);
}

TEST_F(Timeline, FramesTickAtSixtyHertzOnlyWhileActive) {
    platform::FrameTimer f(sched, "frame");
    int frames = 0;
    f.onTimer = [&] { ++frames; };
    f.setEnabled(true);
    sched.setActive(true);
    sched.runDue(1000000);
    EXPECT_EQ(frames, 60);
    sched.setActive(false);
    sched.runDue(2000000);
    EXPECT_EQ(frames, 60);
    // Moves the clock up before the timer is created, so that its first interval counts from
    // 2000000 and ten ticks fit before 2100000.
    clock.set(2000000);
    platform::Timer t(sched, "t", 10, true);
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    sched.runDue(2100000);
    EXPECT_EQ(ticks, 10) << "window timers run on while the window is not active";
}

// The stop is added when the last character sorts after '.', as letters do. A closing bracket
// sorts before it and a stop is equal to it, so both texts stay unchanged.
TEST(ErrorBox, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(platform::errorBoxText("Cannot open file data/sound.oga"), "Cannot open file data/sound.oga.");
    EXPECT_EQ(platform::errorBoxText("List index out of bounds (2)"), "List index out of bounds (2)");
    EXPECT_EQ(platform::errorBoxText("'abc' is not a valid integer value"), "'abc' is not a valid integer value.");
    EXPECT_EQ(platform::errorBoxText("done."), "done.");
}

}  // namespace
