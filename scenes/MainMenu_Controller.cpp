/*
 * Two timers keep themselves going: Update() schedules MoveTitle() after 3 s and setPress() after
 * 1 s, and the flags move and auxpress hold it back while a call is waiting. Each callback clears
 * its flag, so the next frame starts the next round.
 */
#include "scenes/MainMenu_Controller.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/sprite.h"

namespace Quorlin {

void MainMenu_Controller::Start() {
    title = find(names::kTitle);
    pressStart = find(names::kPressStart);
    if (!title) gw::Log::error("MainMenu_Controller: no object \"Title\" in the scene; the title stays still");
    if (!pressStart || !pressStart->getComponent<gw::SpriteRenderer>())
        gw::Log::error("MainMenu_Controller: no object \"pressStart\" with a SpriteRenderer; no hint blinks");
    firstpos = title->transform.position();
}

void MainMenu_Controller::Update() {
    if (!move) {
        move = true;
        // auxmove starts false, so the first move lowers the title and the second puts it back.
        auxmove = !auxmove;
        schedule("MoveTitle", 3.0f);
    }
    if (!auxpress) {
        auxpress = true;
        schedule("setPress", 1.0f);
    }
}

void MainMenu_Controller::MoveTitle() {
    move = false;
    if (!title) return;
    if (auxmove) {
        title->transform.translate({0.0f, -0.05f, 0.0f});
    } else {
        // Going back to the stored place keeps rounding errors from adding up.
        title->transform.setPosition(firstpos);
    }
}

void MainMenu_Controller::setPress() {
    auxpress = false;
    if (auto* sprite = pressStart->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(!sprite->enabled());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MainMenu_Controller, GW_NO_FIELDS, GW_METHODS(MoveTitle, setPress))
