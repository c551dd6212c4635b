#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "towers/ranged/range_list.h"

namespace Quorlin {

/// The small knight post dropped on the map: its two knights "Knight1" and "Knight2" (life 20,
/// 2 per blow) fight the enemies its range zone reports; it goes once both knights are gone.
class MiniKT_Controller final : public gw::Component, public Range_Listener {
public:
    std::vector<gw::ObjectRef> enemies;  // reported by the range zone, in order of report

    void enemyAdd(gw::ObjectRef other) override;
    void enemyRemove(const std::string& other) override;
    void remove_null();
    /// A sorcerer's runes do not stop a post: it answers the message and keeps fighting.
    void Turn_Off() {}
    /// The free knight among "Knight1", "Knight2" that takes `target`, or nothing.
    gw::ObjectRef getKnight(gw::ObjectRef target);

private:
    void Start() override;
    void Update() override;
    void setKnights();
    void getEnemy();
    bool knightCanFight(const std::string& name, gw::ObjectRef target);

    int damage = 2;
    int life = 20;
};

}  // namespace Quorlin
