#include "platform/browser.h"

#include <SDL.h>

namespace platform {
namespace {
std::function<void(const std::string&)>& hook() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void setBrowserHook(std::function<void(const std::string&)> h) { hook() = std::move(h); }

void openInBrowser(const std::string& address) {
    if (hook()) {
        hook()(address);
        return;
    }
    // SDL starts xdg-open with the address as its one argument, no shell.
    SDL_OpenURL(address.c_str());
}

}  // namespace platform
