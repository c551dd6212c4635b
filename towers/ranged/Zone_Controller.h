#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

class AT_Controller;
class MT_Controller;
class Range_Listener;

/// A tower's range zone (a trigger circle on the tower's child "zone"): reports enemies (colliders
/// tagged "Respawn") entering and leaving it to the tower, chosen by the tower's name.
class Zone_Controller final : public gw::Component {
private:
    void Start() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void OnTriggerExit2D(gw::Collider2D& other) override;
    /// The tower component that hears about `enemy` now, by the tower's name and the enemy's kind.
    Range_Listener* listenerFor(const gw::GameObject& enemy) const;

    gw::ObjectRef parent_;
    gw::Ref<AT_Controller> ATProperties;
    gw::Ref<gw::Component> KTProperties;      // the knight tower's KT_Controller
    gw::Ref<gw::Component> MiniKTProperties;  // the small knight post's MiniKT_Controller
    gw::Ref<MT_Controller> MTProperties;
};

}  // namespace Quorlin
