#include "platform/browser.h"

#include <unistd.h>

#include <SDL.h>

namespace platform {
namespace {
std::function<void(const std::string&)>& hook() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void setBrowserHook(std::function<void(const std::string&)> h) { hook() = std::move(h); }

// Linux refuses to start a program with an argument longer than 32 pages,
// its final NUL included.
std::size_t longestAddress() {
    const long page = sysconf(_SC_PAGESIZE);
    return std::size_t(page > 0 ? page : 4096) * 32 - 1;
}

void openInBrowser(const std::string& address) {
    if (address.size() > longestAddress()) return;
    if (hook()) {
        hook()(address);
        return;
    }
    // SDL starts xdg-open with the address as its one argument, no shell.
    SDL_OpenURL(address.c_str());
}

}  // namespace platform
