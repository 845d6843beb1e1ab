// Opening the game's data files. Anyone can put a named pipe, a device or a
// folder where a data file belongs: opening one must neither block nor feed
// the game without end, so a file is opened without blocking and taken only
// when it turns out to be a regular file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A descriptor for reading a regular file, blocking as usual from then on;
// -1 when nothing can be opened there or it is no regular file.
int openRegularFile(const std::string& path);

// The whole of a regular file; nullopt when it cannot be opened or read, is
// no regular file, or is larger than maxBytes.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace platform
