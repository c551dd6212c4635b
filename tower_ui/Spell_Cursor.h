#pragma once
#include "platform/component.h"

namespace Quorlin {

class Spell_Button;

/// The spell's aiming circle "SpellCursor": follows the pointer; a press on open ground and its
/// release cast the spell where it is released. As with the other placement cursors, a press on
/// something pressable (the hand shows over it), or Escape, puts it away.
class Spell_Cursor final : public gw::Component {
public:
    float radius = 1.4f;  // the circle shown; the spell's upgrades widen it as they widen the spell

private:
    void Start() override;
    void Update() override;
    Spell_Button* button() const;

    bool armed = false;  // a press on open ground is under way
};

}  // namespace Quorlin
