/*
 * Moves the aiming circle with the pointer and passes a press and release on open ground to the
 * parent Spell_Button as a cast. Without that parent the cursor destroys itself, so it must be
 * attached before its first Update.
 */
#include "tower_ui/Spell_Cursor.h"

#include "core/master.h"
#include "core/names.h"
#include "level/upgrades.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "tower_ui/Spell_Button.h"

namespace Quorlin {

Spell_Button* Spell_Cursor::button() const {
    gw::GameObject* parent = transform().parent();
    return parent ? parent->getComponent<Spell_Button>() : nullptr;
}

void Spell_Cursor::Start() {
    // Because the picture is 2 across, the scale equals the radius: 1.4 plus a bonus of 0.3 gives
    // scale 1.7, a circle 3.4 wide.
    radius += upgrades::bonus(engine(), "spell", "radius");
    // The circle picture is 2 units across.
    for (gw::GameObject* ch : transform().children()) ch->transform.setLocalScale({radius, radius, 1.0f});
}

void Spell_Cursor::Update() {
    const gw::Input& in = input();
    if (master::exitPanelShown(engine()) || in.getKey("Escape") || !button()) {
        destroy(object());
        return;
    }
    const gw::Vec3 p = in.mouseWorldPosition();
    transform().setPosition({p.x, p.y, transform().position().z});
    if (in.getMouseButtonDown(0)) {
        armed = !find(names::kHand);
        if (!armed) destroy(object());  // pressed something else
        return;
    }
    // armed starts false, so the release that called up the cursor cannot cast.
    if (in.getMouseButtonUp(0) && armed) button()->castAt({p.x, p.y, 0.0f});
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Spell_Cursor, GW_FIELDS(radius), GW_NO_METHODS)
