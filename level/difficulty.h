#pragma once
// The difficulties a level can be played at (data/difficulty.json): each multiplies the level's
// starting lives and coins and the life and speed of every enemy it creates. Normal is the
// level's data as it is; the player's choice is kept in the settings with the progress.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gw {
class Engine;
class Settings;
}  // namespace gw

namespace Quorlin::difficulty {

constexpr const char* kNormal = "normal";
constexpr const char* kFile = "difficulty.json";
constexpr const char* kChosenKey = "Progress.Difficulty";  // the id last chosen

struct Rules {
    std::string id = kNormal;
    std::string name = "Normal";
    std::string text;        // a few words for the choice
    float lives = 1.0f;      // factors on the level's own numbers
    float money = 1.0f;
    float enemyLife = 1.0f;
    float enemySpeed = 1.0f;
};

/// Reads the rules from the file's JSON; false with `error` naming the key on anything wrong
/// (ids missing or twice, a factor that is not a number in (0, 10], a Normal that changes anything).
bool parse(const nlohmann::json& file, std::vector<Rules>& out, std::string& error);
/// Every difficulty of the data in its order. A bad or missing file is logged (file and key)
/// and only Normal is offered, so a level always plays as its data says.
std::vector<Rules> all(gw::Engine& engine);

/// The ids of all(), in order.
std::vector<std::string> ids(gw::Engine& engine);

/// The id the player chose last; Normal when none was chosen.
std::string chosen(const gw::Settings& settings);
/// Stores the choice (the settings are saved by the caller's next save).
void choose(gw::Settings& settings, std::string_view id);
/// The rules of the chosen difficulty; Normal's when the chosen id is not in the data.
Rules current(gw::Engine& engine);

/// `value` times `factor` rounded to the nearest whole number, never below 1; exactly `value`
/// for a factor of 1.
int scaled(int value, float factor);
/// `value` times `factor`; exactly `value` for a factor of 1.
float scaled(float value, float factor);

}  // namespace Quorlin::difficulty
