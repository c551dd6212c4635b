/*
 * Applies mage tower purchases. released() pays, restores the sprite and calls action(), which
 * matches the object's name, sets flags on the owner's MT_Controller and ends with actionEnd().
 * The trap button also depends on a trap cursor parented to the tower: while that child exists,
 * action() makes no second one and enableTrap() draws the button half transparent.
 */
#include "tower_ui/Mt_Buttons.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "towers/ranged/MT_Controller.h"

namespace Quorlin {

void Mt_Buttons::afterGreying() {
    if (gameObject().name() == names::kTrapButton) enableTrap();
}

void Mt_Buttons::beforeFrame() {
    // Repeats the check made after greying, since the cursor can appear or vanish while the button
    // is shown.
    if (gameObject().name() == names::kTrapButton) enableTrap();
}

void Mt_Buttons::enableTrap() {
    if (auto* sprite = renderer()) sprite->color.a = master::getChildFrom(names::kTrapCursor, owner()) ? 0.5f : 1.0f;
}

void Mt_Buttons::released() {
    master::showHand(engine(), false);
    pay();
    if (auto* sprite = renderer()) sprite->sprite = aux;
    action();
}

void Mt_Buttons::action() {
    const gw::ObjectRef tower = owner();
    const std::string& name = gameObject().name();
    auto* mage = tower ? tower->getComponent<MT_Controller>() : nullptr;
    if (name == "sell") {
        sellOwner();
        actionEnd();
    }
    if (name == "MTFire") {
        if (mage) {
            mage->fire = true;
            mage->Damage_ = damage;
        }
        actionEnd();
    }
    if (name == "Ice") {
        if (mage) mage->ice = true;
        actionEnd();
    }
    if (name == "Trap") {
        if (!master::getChildFrom(names::kTrapCursor, tower)) {
            showTrap(true);
            if (mage) mage->trap = true;
        }
        actionEnd();
    }
}

void Mt_Buttons::showTrap(bool value) {
    if (!value) return;
    if (auto* in = engine().system<gw::Input>()) in->setCursorVisible(false);
    // The cursor's place comes from the pointer's world position, so without a main camera nothing
    // is created.
    if (!engine().mainCamera()) {
        gw::Log::error("errr");
        return;
    }
    const gw::Vec3 p = input().mouseWorldPosition();
    gw::ObjectRef cursor = instantiate(names::tpl::kCursorTrap, {p.x, p.y, -0.5f});
    if (!cursor) return;  // the engine has logged why
    cursor->setName(names::kTrapCursor);
    // This parent, with the name set above, is what lets the getChildFrom() tests find the cursor;
    // without it the button would stay opaque and allow another.
    cursor->transform.setParent(owner(), true);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Mt_Buttons, GW_FIELDS(clicked), GW_METHODS(mouseDownDelay, action, actionEnd, enableTrap))
