#pragma once
// The campaign: which levels the player has won, with how many stars and the best result at
// each difficulty, and the enemy kinds met, kept in the per-user settings so that it survives a
// restart. Level numbers count from 1. Normal's stars keep their old key, so older files read
// the same.
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace gw {
class Settings;
}

namespace Quorlin::progress {

constexpr int kLevels = 6;

/// Stars for a won level: 3 when at least 18 of every 20 starting lives are left, 2 with at
/// least 10 of 20, 1 otherwise (the thresholds scale with the level's starting lives).
int starsFor(int livesLeft, int startLives);

/// The best stars recorded for `level` at `difficulty` (0: never won; a damaged value counts as 0).
int bestStars(const gw::Settings& settings, int level, std::string_view difficulty = "normal");
/// Level 1 is always open; a later one once the level before it has been won (at any difficulty).
bool unlocked(const gw::Settings& settings, int level);

/// A won battle's result: lives kept and seconds taken (kept in whole seconds); lives < 0: none.
struct Result {
    int lives = -1;
    float seconds = 0.0f;
};
/// True when `a` beats `b`: more lives kept, or as many in less time.
bool better(const Result& a, const Result& b);
/// The best win recorded for `level` at `difficulty`.
Result bestResult(const gw::Settings& settings, int level, std::string_view difficulty = "normal");

/// Records a win at `difficulty`: keeps the better of the old and new stars and results, opens
/// the next level, and writes the settings file. `result.lives` < 0 records no result. False
/// (logged by the store) when the file could not be written.
bool recordWin(gw::Settings& settings, int level, int stars, std::string_view difficulty = "normal",
               Result result = {});

/// An enemy kind met in a level, for the encyclopedia.
bool met(const gw::Settings& settings, std::string_view type);
/// Marks `type` met; saves the settings when it was not. False when that save failed.
bool markMet(gw::Settings& settings, std::string_view type);

/// The scene of `level` on `platform`: "Example_Scene", "Example_Scene2", ... or the
/// "Phone_" scenes on Android; empty for a number outside the campaign.
std::string sceneOf(int level, gw::Platform platform);

}  // namespace Quorlin::progress
