#pragma once
// Money and lives are kept only as the text of their labels: these read and write that text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {
class GameObject;
}

namespace Quorlin {

/// The decimal integer a label shows ("240", "-60", surrounding blanks allowed), or nothing
/// when the text is not one (or does not fit an int).
std::optional<int> parseLabelInt(std::string_view text);

/// Data check (run by --check-data): in a level, a scene with a Master_Instance, the labels
/// "Money" and "Life" must show integers.
void checkLevelLabels(const std::string& file, const std::vector<gw::GameObject*>& roots,
                      std::vector<std::string>& errors);

}  // namespace Quorlin
