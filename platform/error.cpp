/*
 * Punctuates error messages; comparing unsigned bytes lets a trailing UTF-8 byte gain a full stop.
 */
#include "platform/error.h"

namespace platform {

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

}  // namespace platform
