#pragma once
// Wave sets: the waves composed in the wave editor, kept as files in the per-user folder and
// handed to a level for play. A set names the map it was composed for; its waves are the
// editor's wave definitions in list order.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/limits.h"

namespace Quorlin::wave_set {

struct Wave {
    int delay = 20;
    std::vector<std::string> enemyList;
    std::vector<float> speedList;
    std::vector<int> lifeList;
    std::vector<std::string> pathList;
};

struct Set {
    std::string map;  // the level scene the set was composed for
    std::vector<Wave> waves;
};

constexpr size_t kMaxFileBytes = gw::limits::kMaxWaveSetFileBytes;
constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxWaves = 100;
constexpr size_t kMaxEnemies = 999;  // in one wave, as many as the editor's count field holds

/// Empty when `name` is a plain file name for a set (no separator, no "..", no control
/// character, not too long); otherwise why not, in words for the player.
std::string checkName(std::string_view name);
/// The file of the set `name` in the per-user folder `dir`: dir + "waves/" + name + ".json".
std::string fileOf(const std::string& dir, const std::string& name);

/// What a set is checked against when it is read.
struct Checks {
    std::vector<std::string> maps;                                // the maps a set may name
    std::function<bool(const std::string&)> kindExists;           // an enemy template "Enemies/<kind>"
    std::function<bool(const std::string&, const std::string&)> roadExists;  // (map, road)
};

gw::Json toJson(const Set& set);
/// Reads a whole set from `j`; on the first fault returns one line naming `source` and the key
/// (and leaves `out` untouched), else returns empty.
std::string fromJson(const gw::Json& j, const std::string& source, const Checks& checks, Set& out);

/// Reads the data of the scene of that name (for a scene that extends it), or nothing.
using SceneReader = std::function<std::optional<gw::Json>(const std::string& scene)>;
/// The road names of a level scene's data: every object named R + "End" gives R. A scene that
/// extends another has the roads of the one it extends, read through `readScene`.
std::vector<std::string> roadsOfScene(const gw::Json& scene, const SceneReader& readScene = {});

}  // namespace Quorlin::wave_set
