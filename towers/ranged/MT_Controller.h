#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "towers/ranged/range_list.h"

namespace gw {
class Animator;
}

namespace Quorlin {

/// Mage tower: every `s_timer` seconds while enemies are in range its mage turns to the enemy
/// that entered the range last, plays its attack and sends a homing bolt at it; pressing the
/// tower opens its interface.
class MT_Controller final : public gw::Component, public Range_Listener {
public:
    std::vector<gw::ObjectRef> enemies;  // reported by the range zone, in order of report
    float s_timer = 0.9f;                // seconds between shots
    int Damage_ = 1;                     // handed to each bolt
    bool fire = false;                   // fire bolts
    bool ice = false;                    // carried to each bolt (no effect there)
    bool trap = false;                   // the trap upgrade was used

    void enemyAdd(gw::ObjectRef other) override;
    void enemyRemove(const std::string& other) override;
    void remove_null();
    void shot();
    void Flip();
    void Instantiate_Bullet(gw::ObjectRef pos, const std::string& name);
    void Turn_Off();
    void Turn_On();

private:
    void Start() override;
    int damageBonus = 0;  // of the star upgrades bought: added to every shot
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    gw::ObjectRef mage;
    bool faceright = false;  // the unflipped figure faces left
    gw::Ref<gw::Animator> anim;
    gw::ObjectRef zone;
    gw::ObjectRef spawner;
    bool shot_ = false;  // a delayed shot is pending
    bool mouseover = false;
    bool off = false;  // switched off by a sorcerer's runes
};

}  // namespace Quorlin
