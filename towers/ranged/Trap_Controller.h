#pragma once
#include "platform/component.h"

namespace Quorlin {

/// A mage's trap on the road: every `delay` seconds it changes phase; each strike makes its
/// box trigger live for one second, and every enemy (but the kind "enemy3") it meets loses
/// `damage` life and walks at half speed for two seconds. It removes itself after `duration`.
class Trap_Controller final : public gw::Component {
public:
    int duration = 13;  // whole seconds of life
    int damage = 1;     // life taken from each enemy struck

    /// Sets the bool "attack" of the animator of every direct child.
    void setChild(bool value);
    void setTrap();
    void disableTrigger();
    void enemyreduceLife(gw::ObjectRef target);
    void onDestroy();

private:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void setTrigger(bool live);

    bool attack = false;  // striking
    float delay = 2.0f;   // seconds between phase changes
    bool on = false;      // a phase change is scheduled
};

}  // namespace Quorlin
