#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "towers/ranged/range_list.h"

namespace Quorlin {

/// Archer tower: every `s_timer` seconds while enemies are in range it shoots an arrow at the
/// enemy that entered the range last, with the smallest launch speed (on a 0.1 grid) that
/// reaches the first one; pressing it opens its interface.
class AT_Controller final : public gw::Component, public Range_Listener {
public:
    std::vector<gw::ObjectRef> enemies;  // reported by the range zone, in order of report
    bool shot_ = false;                  // a delayed shot is pending
    float s_timer = 0.9f;                // seconds between shots; upgrades lower it
    int accuracy_mode = 4;               // handed to each arrow
    int Damage_ = 1;                     // handed to each arrow
    bool fire = false;                   // fire arrows

    void enemyAdd(gw::ObjectRef other) override;
    void enemyRemove(const std::string& other) override;
    void remove_null();
    void shot();
    void Instantiate_Bullet();
    /// The first speed 0.1, 0.2, ... at which a launch from the tower reaches the first enemy.
    float getminSpeed();
    /// True when a launch at `speed` from the tower cannot reach the first enemy of the list.
    bool moreSpeed(float speed);
    void Turn_Off();
    void Turn_On();

private:
    void Start() override;
    int damageBonus = 0;  // of the star upgrades bought: added to every shot
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    gw::ObjectRef zone;
    gw::ObjectRef spawner;
    bool mouseover = false;
    float searchvalue = 0.1f;  // step of the speed search
    bool off = false;          // switched off by a sorcerer's runes
};

}  // namespace Quorlin
