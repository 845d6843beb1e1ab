// The error that a failing platform operation raises. It ends the handler
// that raised it; the application shows its message in the error box.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, std::string className = "Exception")
        : std::runtime_error(message), className_(std::move(className)) {}
    const std::string& className() const { return className_; }
private:
    std::string className_;
};

// The error box's text: the message, with "." appended when its last
// character sorts after "." (so "(2)" stays as it is).
std::string errorBoxText(const std::string& message);

}  // namespace platform
