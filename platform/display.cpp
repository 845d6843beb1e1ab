#include "platform/display.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include <SDL.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// SDL waits without end for an X server that accepts a connection and never
// answers it. A server answers a new connection within a round trip, even
// over a slow link; past this the player is told, well within a second.
constexpr std::chrono::milliseconds AnswerBound{500};
// Where no X server is asked first (another driver), SDL's whole start has
// this long.
constexpr std::chrono::milliseconds StartBound{5000};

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

// Ends the program with `line` unless the display has answered within the
// bound, or SDL's video has started. With `x11Display` set, the answer is
// that X server's first answer to a connection of the watch's own, made
// beside SDL's start: SDL's start makes many round trips, which a slow link
// (X over ssh, say) stretches past any bound, but a server that never
// answers holds it for good. The watch's connection stays until SDL has
// its own, so that the server never sees its last client go (Xvfb would
// reset, and make SDL wait for it).
class Watchdog {
public:
    Watchdog(std::string line, const std::string& x11Display)
        : line_(std::move(line)), state_(std::make_shared<State>()), bound_(x11Display.empty() ? StartBound : AnswerBound) {
        if (!x11Display.empty()) {
            state_->asking = true;
            std::thread([s = state_, x11Display] {
                xcb_connection_t* c = xcb_connect(x11Display.c_str(), nullptr);   // returns on the server's answer
                std::unique_lock<std::mutex> guard(s->lock);
                s->answered = true;
                if (s->done) {
                    guard.unlock();
                    xcb_disconnect(c);
                    return;
                }
                s->connection = c;
                s->woken.notify_all();
            }).detach();
        }
        watcher_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        xcb_connection_t* c = nullptr;
        {
            std::lock_guard<std::mutex> guard(state_->lock);
            state_->done = true;
            c = std::exchange(state_->connection, nullptr);
        }
        state_->woken.notify_all();
        watcher_.join();
        if (c) xcb_disconnect(c);   // else the asking thread lets it go when the answer comes
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State {
        std::mutex lock;
        std::condition_variable woken;
        bool asking = false;
        bool answered = false;
        bool done = false;
        xcb_connection_t* connection = nullptr;
    };
    void watch() {
        State& s = *state_;
        std::unique_lock<std::mutex> guard(s.lock);
        if (s.woken.wait_for(guard, bound_, [&] { return s.done || (s.asking && s.answered); })) return;
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line_.c_str());
        std::_Exit(1);   // the main thread is stuck inside the display's library
    }
    std::string line_;
    std::shared_ptr<State> state_;
    std::chrono::milliseconds bound_;
    std::thread watcher_;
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
        Watchdog watch(cannot + (x11 ? ": the X server does not answer" : ": the display does not answer"),
                       x11 && !display.empty() ? display : std::string());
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
