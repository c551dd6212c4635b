#pragma once
// The saved game: one level in play, written at every wave launch into the per-user folder
// (saves/level.json) through the one atomic writer, so that a game closed or killed can go on from
// the last launch. This file reads, checks, sets aside and drops it; what goes in and how a level
// is rebuilt from it is the game's (scenes/Saved_Games.h).
//
// The file is JSON: {"format": 1, "build": "...", "scene": "...", "level": 2, "wave": 4,
// "waves": 7, "difficulty": "normal", ...}. A reader takes the keys it knows and leaves any others alone, so that later
// builds may add keys (a difficulty, a spell) with the same format number. A file of another
// format or another build, or one that is damaged, is set aside (renamed, kept, named in the log)
// and counts as no save.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace gw {
class Engine;
}

namespace Quorlin::saved_game {

constexpr int kFormat = 1;

/// This build's identity, written into every save: a save from another one is not resumed.
std::string buildId();
/// The save's place: <per-user folder>/saves/level.json; empty without a per-user folder.
std::string path(const gw::Engine& engine);

/// What the menus show of a save.
struct Summary {
    std::string scene;  // the level's scene
    int level = 0;      // campaign level number (0: a level outside the campaign)
    int wave = 0;       // the wave launched last, from 1
    int waves = 0;      // waves in the level
};
/// "Level 2, wave 4 of 7" (a level outside the campaign is named by its scene).
std::string title(const Summary& s);

/// Checks a save's content; empty when it can be resumed in this build, else why not.
std::string check(gw::Engine& engine, const nlohmann::json& save);
Summary summaryOf(const nlohmann::json& save);

/// Reads the save: nothing when there is none; a save that cannot be resumed is set aside
/// (logged with its new name) and also gives nothing.
std::optional<nlohmann::json> load(gw::Engine& engine);
/// Writes `save` whole (old or new on disk at any moment); false, logged, on failure.
bool write(gw::Engine& engine, const nlohmann::json& save);
/// Deletes the save (a level won or lost, or the player chose to start afresh).
void drop(gw::Engine& engine);

}  // namespace Quorlin::saved_game
