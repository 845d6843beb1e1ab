#include "platform/display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

#include <SDL.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// A local X server answers in a few milliseconds; a second in all is what
// a player waits for the game to say it cannot start.
constexpr std::chrono::milliseconds XAnswerBound{400};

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

enum class XAnswer { Connected, Refused, Silent };

// XOpenDisplay waits without a bound for the server's reply, so it is tried
// in a child that is killed when the bound runs out.
XAnswer probeX(const std::string& display) {
    const pid_t pid = fork();
    if (pid < 0) return XAnswer::Connected;   // cannot tell: let SDL find out
    if (pid == 0) {
        // Xlib's own complaints would come on top of the game's one line.
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        _exit(XOpenDisplay(display.c_str()) ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + XAnswerBound;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? XAnswer::Connected : XAnswer::Refused;
        if (done < 0 && errno != EINTR) return XAnswer::Connected;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            return XAnswer::Silent;
        }
        usleep(2000);
    }
}

bool invisible(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

}  // namespace

std::string openDisplay() {
    const std::string driver = envOr("SDL_VIDEODRIVER");
    const std::string display = envOr("DISPLAY");
    const std::string cannot = "cannot open the display" + (display.empty() ? std::string() : " " + quoted(display));
    if (!driver.empty() && !knownDriver(driver))
        return "cannot open the display: the video driver " + quoted(driver) + " is unknown";

    std::string xProblem;
    if (driver.empty() || SDL_strcasecmp(driver.c_str(), "x11") == 0) {
        if (display.empty()) xProblem = "DISPLAY is not set";
        else if (const XAnswer a = probeX(display); a == XAnswer::Refused) xProblem = "no X server accepts the connection";
        else if (a == XAnswer::Silent) return cannot + ": the X server does not answer";   // SDL would wait on it for good
        // Without X, SDL could only go on to Wayland, where one is announced.
        if (!xProblem.empty() && (!driver.empty() || envOr("WAYLAND_DISPLAY").empty())) return cannot + ": " + xProblem;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!xProblem.empty()) return cannot + ": " + xProblem;
        if (!driver.empty()) return "cannot open the display: the video driver " + quoted(driver) + " does not start: " + SDL_GetError();
        return cannot + ": " + SDL_GetError();
    }
    if (driver.empty() && invisible(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return cannot + ": " + (xProblem.empty() ? std::string("no display can show the window") : xProblem);
    }
    return {};
}

}  // namespace platform
