/*
 * Gives each sound key one constant, so that a misspelt name fails to compile instead of naming a
 * sound the data does not have. A key renamed here has to be renamed in the data as well.
 */
#pragma once
// Names of the game's sound effects and music tracks: the keys of data/audio/sounds.json.
namespace Quorlin::sound {

inline constexpr const char* ArrowShot = "arrow_shot";
inline constexpr const char* BoltCast = "bolt_cast";
inline constexpr const char* Hit = "hit";
inline constexpr const char* EnemyDeath = "enemy_death";
inline constexpr const char* Coin = "coin";
inline constexpr const char* BuildStarted = "build_started";
inline constexpr const char* TowerFinished = "tower_finished";
inline constexpr const char* Sell = "sell";
inline constexpr const char* UpgradeBought = "upgrade_bought";
inline constexpr const char* LifeLost = "life_lost";
inline constexpr const char* WaveHorn = "wave_horn";
inline constexpr const char* RuneCast = "rune_cast";
inline constexpr const char* KnightStrike = "knight_strike";
inline constexpr const char* FireRain = "fire_rain";
inline constexpr const char* Victory = "victory";
inline constexpr const char* Defeat = "defeat";
// The key is just "button", unlike the two-word constants above, whose keys repeat both words.
inline constexpr const char* ButtonPress = "button";

}  // namespace Quorlin::sound
