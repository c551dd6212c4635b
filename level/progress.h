#pragma once
// The campaign: which levels the player has won, with how many stars, kept in the per-user
// settings so that it survives a restart. Level numbers count from 1.
#include <string>

#include "platform/engine.h"

namespace gw {
class Settings;
}

namespace Quorlin::progress {

constexpr int kLevels = 3;

/// Stars for a won level: 3 when at least 18 of every 20 starting lives are left, 2 with at
/// least 10 of 20, 1 otherwise (the thresholds scale with the level's starting lives).
int starsFor(int livesLeft, int startLives);

/// The best stars recorded for `level` (0: never won; a damaged value counts as 0).
int bestStars(const gw::Settings& settings, int level);
/// Level 1 is always open; a later one once the level before it has been won.
bool unlocked(const gw::Settings& settings, int level);
/// Records a win: keeps the better of the old and new stars, opens the next level, and
/// writes the settings file. False (logged by the store) when the file could not be written.
bool recordWin(gw::Settings& settings, int level, int stars);

/// The scene of `level` on `platform`: "Example_Scene", "Example_Scene2", ... or the
/// "Phone_" scenes on Android; empty for a number outside the campaign.
std::string sceneOf(int level, gw::Platform platform);

}  // namespace Quorlin::progress
