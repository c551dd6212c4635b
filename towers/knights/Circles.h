#pragma once
#include <string_view>

#include "platform/component.h"

namespace Quorlin {

/// The rally-flag placement circle (tower -> "circle" -> this): it follows the pointer, shows
/// itself while it overlaps the tower's area "zone", and on the next release moves the tower's
/// flag there (only when inside) and resets the tower.
class Circles final : public gw::Component {
public:
    /// The tower's child `name` (the tower is the circle object's parent), or nothing.
    gw::ObjectRef getBrother(std::string_view name) const;
    void setLayer();
    void Disable_all();

private:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void OnTriggerExit2D(gw::Collider2D& other) override;

    gw::ObjectRef circleObject() const;
    gw::ObjectRef tower() const;

    gw::ObjectRef zone;  // the tower's area: the flag may be placed only inside it
};

}  // namespace Quorlin
