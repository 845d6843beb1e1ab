// The record file and its digit code: the rules for reading and writing its
// lines, and the letters that hold the mode-1 record's digits.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Ten distinct lower-case letters, one per digit 0..9. The shipped record
// file is written with the same table.
inline constexpr std::string_view DigitTable = "tobrikemsa";

// Lines end at CR, LF or CR LF; the first NUL ends the text; an empty text
// has no lines; the last line needs no line end.
std::vector<std::string> splitLines(std::string_view text);
// Every line followed by CR LF, the last one too.
std::string joinLines(const std::vector<std::string>& lines);

// Reads a regular file only: a FIFO, a device or a folder fails at once,
// without blocking. Throws platform::Error "Cannot open file <path>".
std::vector<std::string> loadLines(const std::string& path);
// Saves to the file that `path` names, following links (a dangling link's
// file is created). A file this user may not write, or one that is no
// regular file, fails and stays as it is. Where it keeps the file's folder,
// links, owner and group, the lines go into the temporary <file>.tmp, which
// is synced and renamed over the file, so a crash leaves the old file or the
// new one; otherwise the file is rewritten in place. The temporary is locked
// while in use: killed saves leave at most one, and the next save removes it.
// Throws platform::Error "Cannot create file <path>" with the old file intact.
void saveLines(const std::string& path, const std::vector<std::string>& lines);

// Item `index` of the record list; throws "List index out of bounds (<index>)".
const std::string& lineAt(const std::vector<std::string>& lines, int index);
void putLine(std::vector<std::string>& lines, int index, const std::string& text);
// The class library's text-to-integer conversion: leading blanks, a sign,
// decimal or hexadecimal ($ or 0x / x prefix); throws
// "'<text>' is not a valid integer value".
std::int32_t strToInt(const std::string& text);

// Decode line 0: the first five characters set their digit cells where they
// are table letters; a line of 1..5 characters sets bestScore from the cells.
void decodeScore(const std::string& line, std::int32_t (&digitCells)[5], std::int32_t& bestScore);
// Encode: 1..5 digits give one letter each; six or more leave `line` as it is.
void encodeScore(std::int32_t bestScore, std::string& line);

}  // namespace records
