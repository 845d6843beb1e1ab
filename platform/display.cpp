#include "platform/display.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include <SDL.h>

namespace platform {
namespace {

// SDL waits without end for an X server that accepts a connection and never
// answers it. A local server answers in milliseconds; past this the player
// is told, well within a second.
constexpr std::chrono::milliseconds AnswerBound{600};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string envOr(const char* name) {
    const char* v = SDL_getenv(name);
    return v ? v : "";
}

// SDL tries each name of a comma-separated list.
bool knownDriver(const std::string& asked) {
    std::istringstream names(asked);
    std::string name;
    while (std::getline(names, name, ','))
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            if (SDL_strcasecmp(name.c_str(), SDL_GetVideoDriver(i)) == 0) return true;
    return false;
}

bool invisible(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Ends the program with `line` if SDL's video has not started within the
// bound. A watch on a thread of its own costs nothing when the server
// answers, where asking the server first would cost a connection more.
class Watchdog {
public:
    explicit Watchdog(std::string line) : line_(std::move(line)), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch() {
        std::unique_lock<std::mutex> guard(lock_);
        if (woken_.wait_for(guard, AnswerBound, [this] { return done_; })) return;
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line_.c_str());
        std::_Exit(1);   // the main thread is stuck inside the display's library
    }
    std::string line_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

std::string openDisplay() {
    const std::string driver = envOr("SDL_VIDEODRIVER");
    const std::string display = envOr("DISPLAY");
    const std::string cannot = "cannot open the display" + (display.empty() ? std::string() : " " + quoted(display));
    if (!driver.empty() && !knownDriver(driver))
        return "cannot open the display: the video driver " + quoted(driver) + " is unknown";
    const bool x11 = driver.empty() || SDL_strcasecmp(driver.c_str(), "x11") == 0;
    // Without X, SDL could only go on to Wayland, where one is announced.
    if (x11 && display.empty() && (!driver.empty() || envOr("WAYLAND_DISPLAY").empty()))
        return cannot + ": DISPLAY is not set";
    // Where no Wayland is announced, only X can show the window: SDL is not
    // to go on to Wayland, whose library complains on its own, nor to an
    // invisible driver.
    if (driver.empty() && envOr("WAYLAND_DISPLAY").empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    bool started = false;
    {
        Watchdog watch(cannot + ": the X server does not answer");
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // SDL found no X server where DISPLAY points when it went on to another driver.
    const char* current = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool xRefused = x11 && !display.empty() && !(current && SDL_strcasecmp(current, "x11") == 0);
    if (!started) {
        if (xRefused && driver.empty()) return cannot + ": no X server accepts the connection";
        if (!driver.empty()) return "cannot open the display: the video driver " + quoted(driver) + " does not start: " + SDL_GetError();
        return cannot + ": " + SDL_GetError();
    }
    if (driver.empty() && invisible(current)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return cannot + ": " + (xRefused ? std::string("no X server accepts the connection") : std::string("no display can show the window"));
    }
    return {};
}

}  // namespace platform
