// Hands a web address to the user's browser and returns at once. The address
// travels as one argument, never through a shell; the outcome is not known.
#pragma once
#include <functional>
#include <string>

namespace platform {
void openInBrowser(const std::string& address);
}  // namespace platform

namespace platform {
// For tests: receives every address instead of the browser while set.
void setBrowserHook(std::function<void(const std::string&)> hook);
}  // namespace platform
