#pragma once
// Lasting bonuses bought with the stars won in the campaign (data/upgrades.json). Bought ones are
// kept in the settings with the progress ("Upgrades.<id>": true); with nothing bought every
// number of the game is its data's own.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gw {
class Engine;
class Settings;
}  // namespace gw

namespace Quorlin::upgrades {

constexpr const char* kFile = "upgrades.json";

struct Upgrade {
    std::string id;
    std::string forKind;  // "AT", "MT", "KT" or "spell"
    std::string name, text;
    int cost = 1;         // stars
    std::string stat;     // "range", "damage", "life", "price", "cooldown" or "radius"
    float amount = 0.0f;  // added to that number
};

/// Reads the table; false with `error` naming the key (an unknown kind or stat, a cost that is
/// not a whole number from 1 to 99, an id listed twice, ...).
bool parse(const nlohmann::json& file, std::vector<Upgrade>& out, std::string& error);
/// The table of the data; empty (and logged, naming the file and key) when it is bad.
std::vector<Upgrade> all(gw::Engine& engine);

/// Stars won over the campaign: the best of each level at each of `difficulties`, added up.
int starsWon(const gw::Settings& settings, const std::vector<std::string>& difficulties);
int starsSpent(const gw::Settings& settings, const std::vector<Upgrade>& table);
int starsFree(const gw::Settings& settings, const std::vector<Upgrade>& table,
              const std::vector<std::string>& difficulties);

bool bought(const gw::Settings& settings, std::string_view id);
/// Buys `id` when it is in the table, not yet bought and affordable, and saves the settings.
/// False when it cannot be bought (or the save failed; then nothing is bought).
bool buy(gw::Settings& settings, const std::vector<Upgrade>& table, const std::vector<std::string>& difficulties,
         std::string_view id);
/// Gives every star back: nothing stays bought. Saves the settings; false when the save failed.
bool reset(gw::Settings& settings, const std::vector<Upgrade>& table);

/// What the bought upgrades add to `stat` of `forKind` (0 when nothing bought).
float bonus(const gw::Settings& settings, const std::vector<Upgrade>& table, std::string_view forKind,
            std::string_view stat);
/// The same, reading the table of the engine's data.
float bonus(gw::Engine& engine, std::string_view forKind, std::string_view stat);

}  // namespace Quorlin::upgrades
