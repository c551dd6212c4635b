#pragma once
#include "enemies/Fighter.h"
#include "platform/animator.h"
#include "platform/component.h"

namespace Quorlin {

/// A foot soldier of a knight tower or post: walks home to its flag point and heals there,
/// walks to the enemy its tower pairs it with and strikes it every `delay` seconds, and dies
/// when its life bar runs out (removed one second later).
class Knights_Controller final : public gw::Component, public Fighter {
public:
    int life = 0;           // current life
    int damage = 3;         // damage of one blow
    gw::ObjectRef flag;     // the rally flag; the flag point is its child <own name> + "p"
    gw::ObjectRef target;   // the enemy paired with
    bool fighting = false;  // paired with `target`
    bool move = false;      // still on the way to `target`: enemies do not strike meanwhile
    bool faceright = true;  // the art faces right at a positive horizontal scale
    bool shield = false;    // shield upgrade bought

    bool isMoving() const override { return move; }
    void reduceLife(int value) override;
    /// Full bar and full life at the new maximum `newlife` (the shield upgrade).
    void resetLife(int newlife);

    // Delayed calls.
    void activation();
    void increaseLife();
    void enemyreduceLife();
    void attack_delay();
    void onDestroy();

    int maxLife() const { return auxlife; }
    bool active() const { return isActive; }

private:
    void Start() override;  // Init
    void Update() override;
    void getPoint();
    void needFlip(gw::Vec3 customPos);
    void Flip();
    /// Straight towards `p` by at most dt/3 in the plane; depth follows y.
    void moveTowards(gw::Vec3 p);
    void blow();

    gw::Ref<gw::Animator> anim;
    float point = 0.0f;  // life-bar width per point of life
    gw::ObjectRef lifebar;
    bool isActive = false;
    bool Attack = false;  // a blow is running, the pause after it too
    float delay = 3.0f;
    int auxlife = 0;  // maximum life
    bool healing = false;
    float healingdelay = 2.0f;
    int healingvalue = 1;
    gw::Vec3 auxbar{};          // the full bar's local scale
    bool warnedNoSpot = false;  // the missing flag point was logged
    bool warnedNoFightSpots = false;  // an enemy without RightPoint/LeftPoint was logged
};

}  // namespace Quorlin
