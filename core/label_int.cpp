/*
 * Trims blanks at both ends, then accepts the text only if all of it parses as an int.
 */
#include "core/label_int.h"

#include <charconv>
#include <string>
#include <vector>


namespace Quorlin {

std::optional<int> parseLabelInt(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops at the "a", so `end` falls short and it is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Quorlin
