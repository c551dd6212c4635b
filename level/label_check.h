#pragma once
#include <string>
#include <vector>

namespace gw {
class GameObject;
}

namespace Quorlin {

/// Data check (run by --check-data): in a level, a scene with a Master_Instance, the labels
/// "Money" and "Life" must show integers.
void checkLevelLabels(const std::string& file, const std::vector<gw::GameObject*>& roots,
                      std::vector<std::string>& errors);

}  // namespace Quorlin
