/*
 * Opens and closes a tower's look, changes its reach and follows the pointer over it. Two circle
 * colliders are involved: the tower's own takes the clicks, the one on its zone child sets the
 * reach. The pointer state is a bool owned by the caller, written by pointerOver and pointerExit
 * and handed to pressOpensInterface.
 */
#include "towers/ranged/tower_common.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/names.h"
#include <algorithm>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/sprite.h"

namespace Quorlin::tower_common {

void showRange(gw::ObjectRef tower, bool show) {
    if (gw::GameObject* img = master::getChildFrom(names::kZoneImg, tower).get())
        if (auto* sprite = img->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(show);
}

void addRange(gw::ObjectRef tower, float extra) {
    if (extra == 0.0f) return;
    auto* zone = master::getChildFrom(names::kZone, tower).get();
    auto* circle = zone ? zone->getComponent<gw::CircleCollider2D>() : nullptr;
    // A radius of zero would make the scale factor below a division by zero.
    if (!circle || circle->radius <= 0.0f) return;
    // With radius 2 and extra 0.5 the circle becomes 2.5 and the picture grows by 1.25. A negative
    // extra shrinks both, but not below a radius of 0.1. The factor must be taken before the old
    // radius is overwritten.
    const float grown = std::max(0.1f, circle->radius + extra);
    const float k = grown / circle->radius;
    circle->radius = grown;
    if (gw::GameObject* img = master::getChildFrom(names::kZoneImg, tower).get()) {
        const gw::Vec3 s = img->transform.localScale();
        img->transform.setLocalScale({s.x * k, s.y * k, s.z});
    }
}

void setClickable(gw::ObjectRef tower, bool on) {
    if (gw::GameObject* t = tower.get())
        if (auto* area = t->getComponent<gw::CircleCollider2D>()) area->setEnabled(on);
}

void closeLook(gw::ObjectRef tower) {
    showRange(tower, false);
    setClickable(tower, true);
}

void openLook(gw::ObjectRef tower) {
    setClickable(tower, false);
    showRange(tower, true);
}

float runesTime(const gw::Component& from) {
    const auto* level = names::onInstancePoint<Master_Instance>(from);
    return level ? level->Sorcerer_Runes_Time : 5.0f;  // the level controller's default
}

void pointerOver(const gw::Component& holder, bool& mouseover) {
    // Only the cursor depends on whether a hand is already shown; mouseover is set either way.
    if (!holder.find(names::kHand)) master::showHand(holder.engine(), true);
    mouseover = true;
}

void pointerExit(const gw::Component& holder, bool& mouseover) {
    if (holder.find(names::kHand)) master::showHand(holder.engine(), false);
    mouseover = false;
}

bool pressOpensInterface(const gw::Component& holder, bool mouseover, gw::ObjectRef anchor) {
    if (!holder.input().getMouseButtonDown(0) || !mouseover || master::exitPanelShown(holder.engine())) return false;
    master::showInterface(holder.gameObject().name(), holder.object(), anchor);
    return true;
}

}  // namespace Quorlin::tower_common
