/*
 * Drives the spell from the tap to the end of its cooldown. A tap makes the aiming cursor a child
 * of this button; the cursor finds its way back through that parent and calls castAt, which
 * creates the rain and starts the countdown that Update runs down. Both the tap and the cast ask
 * ready().
 */
#include "tower_ui/Spell_Button.h"

#include <algorithm>
#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "level/upgrades.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "tower_ui/Spell_Cursor.h"
#include "towers/spell/Fire_Rain.h"

namespace Quorlin {

void Spell_Button::Start() {
    master::setLayer("interface", object());
    // A bonus of -10 turns 45 s into 35 s; one of -50 is held at 1 s.
    cooldown = std::max(1.0f, cooldown + upgrades::bonus(engine(), "spell", "cooldown"));
    showState();
}

void Spell_Button::OnMouseOver() {
    if (!names::hand(*this)) master::showHand(engine(), true);
    mouseover = true;
}

void Spell_Button::OnMouseExit() {
    if (names::hand(*this)) master::showHand(engine(), false);
    mouseover = false;
}

// Noted at the press because the cursor may put itself away on that same press; at the release it
// would be gone, and the tap would open a new one.
void Spell_Button::OnMouseDown() { aimingAtPress = bool(find(names::kSpellCursor)); }

void Spell_Button::OnMouseUpAsButton() {
    if (master::exitPanelShown(engine())) return;
    if (aimingAtPress || find(names::kSpellCursor)) {
        aimingAtPress = false;
        cancelAim();
        return;
    }
    if (!ready()) return;
    destroy(find(names::kInterface));
    master::showHand(engine(), false);
    const gw::Vec3 p = input().mouseWorldPosition();
    if (gw::ObjectRef aim = instantiate(cursor, {p.x, p.y, -1.0f})) {
        aim->setName(names::kSpellCursor);
        aim->transform.setParent(object(), true);
    }
}

void Spell_Button::cancelAim() { destroy(find(names::kSpellCursor)); }

void Spell_Button::castAt(gw::Vec3 at) {
    // The cursor goes first, so a refused cast puts it away too.
    cancelAim();
    if (!ready() || master::exitPanelShown(engine())) return;
    if (gw::ObjectRef rain = instantiate(spell, {at.x, at.y, at.z})) {
        rain->setName(names::kFireRain);
        rain->transform.setParent(object(), true);
        // The wait starts only once the rain exists; a failed instantiate costs nothing.
        remaining = cooldown;
        ++casts;
        showState();
    }
}

void Spell_Button::Update() {
    if (remaining <= 0.0f) return;
    remaining = std::max(0.0f, remaining - time().deltaTime());
    showState();
}

void Spell_Button::showState() {
    // Rounded up, 0.2 s still shows 1, so the label empties only when the spell is ready. As shown
    // starts at -1, the first call sets label and alpha even at 0.
    const int secs = int(std::ceil(remaining));
    if (secs == shown) return;
    shown = secs;
    if (label) label->text = secs > 0 ? std::to_string(secs) : std::string();
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->color.a = secs > 0 ? 0.5f : 1.0f;
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Spell_Button, GW_FIELDS(cooldown, remaining, casts, spell, cursor, label), GW_NO_METHODS)
