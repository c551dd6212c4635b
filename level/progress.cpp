#include "level/progress.h"

#include <algorithm>
#include <cmath>

#include "core/level_events.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/settings.h"

namespace Quorlin::progress {

namespace {
// Normal's keys are the ones the campaign has always written; another difficulty's carry its id.
std::string levelKey(int level, std::string_view difficulty, const char* what) {
    std::string k = "Progress.Level" + std::to_string(level) + ".";
    if (difficulty != "normal") k += std::string(difficulty) + ".";
    return k + what;
}
std::string starsKey(int level, std::string_view d) { return levelKey(level, d, "Stars"); }
std::string unlockedKey(int level) { return "Progress.Level" + std::to_string(level) + ".Unlocked"; }
std::string metKey(std::string_view type) { return "Progress.Met." + std::string(type); }
}  // namespace

int starsFor(int livesLeft, int startLives) {
    if (startLives <= 0) return livesLeft > 0 ? 3 : 1;
    // Compared as products so that no rounding decides a border case (18 of 20 is exactly 3).
    const long long left = livesLeft, start = startLives;
    if (left * 20 >= start * 18) return 3;
    if (left * 20 >= start * 10) return 2;
    return 1;
}

int bestStars(const gw::Settings& settings, int level, std::string_view difficulty) {
    return std::clamp(settings.getInt(starsKey(level, difficulty), 0), 0, 3);
}

bool unlocked(const gw::Settings& settings, int level) {
    if (level <= 1) return true;
    if (level > kLevels) return false;
    // The flag is what a win writes; a win of the level before (or of this one) opens it too, so
    // that a hand-edited or older file with stars but no flag still reads the same.
    return settings.getBool(unlockedKey(level), false) || bestStars(settings, level - 1) > 0 ||
           bestStars(settings, level) > 0;
}

bool better(const Result& a, const Result& b) {
    if (a.lives < 0) return false;
    if (b.lives < 0) return true;
    return a.lives > b.lives || (a.lives == b.lives && a.seconds < b.seconds);
}

Result bestResult(const gw::Settings& settings, int level, std::string_view difficulty) {
    Result r;
    r.lives = settings.getInt(levelKey(level, difficulty, "BestLives"), -1);
    r.seconds = float(settings.getInt(levelKey(level, difficulty, "BestSeconds"), 0));
    if (r.lives < 0 || r.seconds < 0.0f) return Result{};
    return r;
}

bool recordWin(gw::Settings& settings, int level, int stars, std::string_view difficulty, Result result) {
    if (level < 1 || level > kLevels) return false;
    stars = std::clamp(stars, 1, 3);
    // Stars and unlocks merge as the highest: another game on the same per-user folder may have
    // won meanwhile, and a save never takes stars away nor locks a level again.
    if (stars > bestStars(settings, level, difficulty))
        settings.setInt(starsKey(level, difficulty), stars, gw::Settings::Merge::Highest);
    if (better(result, bestResult(settings, level, difficulty))) {
        settings.setInt(levelKey(level, difficulty, "BestLives"), result.lives);
        settings.setInt(levelKey(level, difficulty, "BestSeconds"), int(std::lround(std::fmax(0.0f, result.seconds))));
    }
    if (level < kLevels) settings.setBool(unlockedKey(level + 1), true, gw::Settings::Merge::Highest);
    return settings.save();
}

bool met(const gw::Settings& settings, std::string_view type) { return settings.getBool(metKey(type), false); }

bool markMet(gw::Settings& settings, std::string_view type) {
    if (type.empty() || met(settings, type)) return true;
    settings.setBool(metKey(type), true, gw::Settings::Merge::Highest);
    return settings.save();
}

namespace {
// Every enemy that comes on a road is met from then on, in any scene and any engine.
const bool kMetHeard = gw::Events::listenAlways<events::EnemyAppeared>(
    [](gw::Engine& engine, const events::EnemyAppeared& e) { markMet(engine.settings(), e.type); });
}  // namespace

std::string sceneOf(int level, gw::Platform platform) {
    if (level < 1 || level > kLevels) return {};
    const std::string base = platform == gw::Platform::Android ? "Phone_Example_Scene" : "Example_Scene";
    return level == 1 ? base : base + std::to_string(level);
}

}  // namespace Quorlin::progress
