#pragma once
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// The rain of fire, cast on a spot of the field: its fireballs fall for `fallSeconds`, then hurt
/// every enemy inside `radius` by `damage` and leave the ground burning: every `burnTick`
/// seconds for `burnSeconds` each enemy on it loses `burnDamage`. All in game time, so the rain
/// stops with a pause and runs twice as fast at 2x. Removes itself when the ground is out.
class Fire_Rain final : public gw::Component {
public:
    int damage = 3;
    float radius = 1.4f;               // world units; upgrades widen it
    float fallSeconds = 0.6f;
    float burnSeconds = 4.0f;
    float burnTick = 1.0f;
    int burnDamage = 1;
    float fallHeight = 4.0f;           // how far above their landing spot the fireballs start
    gw::ObjectRef ground;              // the burning ground, 2 units across, shown from the impact
    std::vector<gw::ObjectRef> balls;  // the fireballs, placed where they land
    int hits = 0;                      // enemy hits dealt so far (impact and burns)
    int burnsLeft = 0;                 // burns still to come

    /// Every live enemy within `radius` of the rain's centre (x and y), in creation order.
    std::vector<gw::ObjectRef> enemiesInside() const;
    void land();
    void burn();

private:
    void Start() override;
    void Update() override;
    void hurtAll(int value);

    float falling = 0.0f;  // seconds of the fall gone
    bool landed = false;
    std::vector<gw::Vec3> landAt;
};

}  // namespace Quorlin
