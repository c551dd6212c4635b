#pragma once
// Checks and cuts for texts read from files: names and kinds that must not hold control
// characters, and messages that must fit where they are shown.
#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

/// True when `text` holds a byte below 0x20 (NUL included) or DEL: never part of a name, a kind
/// or a path, and a NUL would cut a path short where the system reads it.
bool hasControlCharacter(std::string_view text);

/// `text` cut to at most `maxBytes` bytes at a character boundary, with "..." at the end when
/// cut; "(no message)" when empty, so that a message shown is never blank.
std::string cutToFit(std::string_view text, size_t maxBytes);

/// `text` in double quotes for a message, cut to 60 bytes and with control characters shown as
/// "\xNN", so that a 100 kB name in a file still makes a message that fits on screen.
std::string quoteShort(std::string_view text);

}  // namespace gw
