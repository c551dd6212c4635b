#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"
#include "towers/ranged/range_list.h"

namespace Quorlin {

/// Knight tower: keeps up to three knights "Knight1".."Knight3" as children, replaces a lost
/// one after a waiting time behind a progress bar (4 s until the three have stood together,
/// then `instancetime`), opens its door for each new knight, and pairs every enemy its range
/// zone reports with a free knight. Pressing it opens its interface.
class KT_Controller final : public gw::Component, public Range_Listener {
public:
    std::vector<gw::ObjectRef> enemies;  // reported by the range zone, in order of report
    gw::SpritePath lvl2;                 // tower picture after the shield upgrade
    int damage = 3;                      // given to each knight
    int life = 20;                       // given to each knight
    bool shield = false;                 // given to each knight
    /// The flag was put in its place before the tower started (a resumed game): the tower
    /// leaves it there and stands its knights' zone on it instead of choosing a road.
    bool flagPlaced = false;

    void enemyAdd(gw::ObjectRef other) override;
    void enemyRemove(const std::string& other) override;
    void remove_null();
    /// Moves "TargetedZone" onto the flag and releases every pairing of enemies and knights.
    void Reset();
    void setDamage();
    void setShield();
    /// A sorcerer's runes: no new knights for the level's `Sorcerer_Runes_Time` seconds.
    void Turn_Off();

    // Delayed calls.
    void Instantiate_Knight();
    void setclosing();
    void Turn_On();

    /// The knight child named "Knight1".."Knight3" that is free and takes `target`, or nothing.
    gw::ObjectRef getKnight(gw::ObjectRef target);
    /// "Knight1", "Knight2" or "Knight3", the first the tower lacks; "" with all three.
    std::string getKnightName() const;
    bool isOff() const { return off; }

    static constexpr int kKnightCount = 3;  // knights a tower keeps

private:
    void Start() override;
    int lifeBonus = 0;  // of the star upgrades bought: added to every knight's life
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    void Init_();
    void setFlagZ();
    void flagToRoad();
    void guardFlag();
    void knightCall();
    void doorisdoing();
    /// Moves the door towards "opened" (0) or "closed" (1); true once it is there.
    bool getOpen(int value);
    void getEnemy();
    bool knightCanFight(const std::string& name, gw::ObjectRef target);

    float instancetime = 11.0f;
    gw::ObjectRef door, opened, closed, spawner, flag, zone;
    bool mouseover = false;
    bool opening = false;
    bool closing = false;
    bool inprocess = false;
    bool firstime = true;
    bool off = false;
    bool warnedNoDoor = false;  // a missing door, "opened" or "closed" was logged
};

}  // namespace Quorlin
