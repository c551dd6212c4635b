#pragma once
// Money and lives are kept only as the text of their labels: these read and write that text.
#include <optional>
#include <string>
#include <string_view>

namespace Quorlin {

/// The decimal integer a label shows ("240", "-60", surrounding blanks allowed), or nothing
/// when the text is not one (or does not fit an int).
std::optional<int> parseLabelInt(std::string_view text);

}  // namespace Quorlin
