// Hands a web address to the user's browser and returns at once. The address
// travels as one argument, never through a shell; the outcome is not known.
// An address longer than the system lets one argument be cannot be handed
// over and is dropped, as quietly as when no browser opens it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace platform {
void openInBrowser(const std::string& address);
std::size_t longestAddress();   // the longest address that can be handed over
}  // namespace platform

namespace platform {
// For tests: receives every address instead of the browser while set.
void setBrowserHook(std::function<void(const std::string&)> hook);
}  // namespace platform
