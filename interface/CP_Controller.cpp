/*
 * Opens a point's interface when it is clicked and keeps the point unclickable while that
 * interface exists. The mouse callbacks store the hover state that Update reads on a press.
 */
#include "interface/CP_Controller.h"

#include "core/master.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

void CP_Controller::Start() {
    transform().setPosition(master::setThisZ(transform().position(), 0.02f));
    // Update passes this name to showInterface, so it must be set before the first click.
    gameObject().setName("CP");
    master::setLayer("interface", object());
}

void CP_Controller::OnMouseOver() {
    if (!find("hand")) master::showHand(engine(), true);
    mouseover = true;
}

void CP_Controller::OnMouseExit() {
    if (find("hand")) master::showHand(engine(), false);
    mouseover = false;
}

void CP_Controller::Update() {
    // Runs before the press is handled, so a point whose interface has closed becomes clickable
    // again.
    if (!master::getChildFrom("Interface", object()) && !clicked) tower_common::setClickable(object(), true);
    if (input().getMouseButtonDown(0) && mouseover && !master::exitPanelShown(engine())) {
        master::showInterface(gameObject().name(), object(), object());
        tower_common::setClickable(object(), false);
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::CP_Controller, GW_FIELDS(clicked), GW_NO_METHODS)
