#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The level controller on "Instance_Point": money (kept only in the label "Money"), prices,
/// the shared flags, and the creation of a wave's enemies one second apart.
class Master_Instance final : public gw::Component {
public:
    int startWithMoney = 240;       // added to the "Money" label when the level starts
    bool anybuttonclicked = false;  // an interface button took the current press
    int KT_price = 100;
    int AT_price = 110;
    int MT_price = 120;
    int KT_Damage_price = 40;
    int KT_Shield_price = 70;
    int AT_Fire_price = 110;
    int AT_Ratio_price = 100;
    int AT_Accuracy_price = 70;
    int MT_Fire_price = 120;
    float Sorcerer_Runes_Time = 5.0f;  // seconds a sorcerer's runes hold a tower and the sorcerer
    bool Finish = false;               // the level is over: no more per-frame work
    bool wavePlaying = false;
    int waveCount = 0;  // enemies of the current wave not yet created

    /// The money the label shows; 0 (logged) when the label is missing or not an integer.
    int countMoney();
    /// Enemies created in this level so far (they are named by this count); a saved level
    /// going on sets it back.
    int enemiesMade() const { return count; }
    void resumeEnemyCount(int made) { count = made; }
    void addMoney(int value);
    /// No lower bound: callers check affordability first.
    void removeMoney(int value);
    /// The price belonging to `go`'s name; names outside the price list cost 0.
    int getPrice(gw::ObjectRef go) const;
    /// The price of a button or tower named `name`.
    int getPriceOf(std::string_view name) const;
    /// What selling `tower` gives back: two thirds of its price, in whole thirds.
    int sellRefund(gw::ObjectRef tower) const { return (getPrice(tower) / 3) * 2; }
    /// Starts playing the wave at `index` of `waveArray`; what is left of a wave being played is dropped.
    void createWave(const std::vector<gw::ObjectRef>& waveArray, int index);
    /// Creates the next enemy of the wave being played (run as a delayed call).
    void Instantiate_Enemy();
    /// The road's waypoints road+"0", road+"1", ... up to the first missing number, then road+"End"
    /// (an empty handle when that end point does not exist).
    std::vector<gw::ObjectRef> GeneratePath(const std::string& road) const;
    void Level1();
    void Level1Go();
    /// Levels 2 to 6 load at once, in the platform's set of scenes.
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    std::optional<int> readMoney(const char* what);
    const char* level1() const;  // the first level scene of the platform
    void loadLevel(int level);
    void changeMoney(long long delta, const char* what);
    bool spawnEnemy();

    float enemyLifeFactor = 1.0f;   // of the difficulty played; 1 on Normal
    float enemySpeedFactor = 1.0f;

    gw::Ref<gw::Text> money;
    float callDelay = 1.0f;  // seconds between two enemies of a wave
    bool waveAux = false;    // the next creation is scheduled
    int count = 0;           // enemies created in this level; numbers their names
    std::vector<gw::ObjectRef> currentWave;
    int indexcurrentWave = 0;
    int indexcurrentenemy = 0;
};

}  // namespace Quorlin
