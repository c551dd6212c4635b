#include "level/progress.h"

#include <algorithm>

#include "platform/settings.h"

namespace Quorlin::progress {

namespace {
std::string starsKey(int level) { return "Progress.Level" + std::to_string(level) + ".Stars"; }
std::string unlockedKey(int level) { return "Progress.Level" + std::to_string(level) + ".Unlocked"; }
}  // namespace

int starsFor(int livesLeft, int startLives) {
    if (startLives <= 0) return livesLeft > 0 ? 3 : 1;
    // Compared as products so that no rounding decides a border case (18 of 20 is exactly 3).
    const long long left = livesLeft, start = startLives;
    if (left * 20 >= start * 18) return 3;
    if (left * 20 >= start * 10) return 2;
    return 1;
}

int bestStars(const gw::Settings& settings, int level) {
    return std::clamp(settings.getInt(starsKey(level), 0), 0, 3);
}

bool unlocked(const gw::Settings& settings, int level) {
    if (level <= 1) return true;
    if (level > kLevels) return false;
    // The flag is what a win writes; a win of the level before (or of this one) opens it too, so
    // that a hand-edited or older file with stars but no flag still reads the same.
    return settings.getBool(unlockedKey(level), false) || bestStars(settings, level - 1) > 0 ||
           bestStars(settings, level) > 0;
}

bool recordWin(gw::Settings& settings, int level, int stars) {
    if (level < 1 || level > kLevels) return false;
    stars = std::clamp(stars, 1, 3);
    if (stars > bestStars(settings, level)) settings.setInt(starsKey(level), stars);
    if (level < kLevels) settings.setBool(unlockedKey(level + 1), true);
    return settings.save();
}

std::string sceneOf(int level, gw::Platform platform) {
    if (level < 1 || level > kLevels) return {};
    const std::string base = platform == gw::Platform::Android ? "Phone_Example_Scene" : "Example_Scene";
    return level == 1 ? base : base + std::to_string(level);
}

}  // namespace Quorlin::progress
