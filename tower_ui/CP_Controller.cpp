/*
 * Runs a building site: Start() places and names it, the pointer callbacks share `mouseover` with
 * Update(), and Update() switches whether the site is clickable.
 */
#include "tower_ui/CP_Controller.h"

#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

void CP_Controller::Start() {
    transform().setPosition(master::setThisZ(transform().position(), 0.02f));
    gameObject().setName(names::kCP);
    master::setLayer("interface", object());
}

void CP_Controller::OnMouseOver() { tower_common::pointerOver(*this, mouseover); }

void CP_Controller::OnMouseExit() { tower_common::pointerExit(*this, mouseover); }

void CP_Controller::Update() {
    // Switching on comes before the press test, so when a press opens the menu in the same frame,
    // switching off has the last word.
    if (!master::getChildFrom(names::kInterface, object()) && !clicked) tower_common::setClickable(object(), true);
    if (tower_common::pressOpensInterface(*this, mouseover, object())) tower_common::setClickable(object(), false);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::CP_Controller, GW_FIELDS(clicked), GW_NO_METHODS)
