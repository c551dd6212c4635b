/*
 * Runs a button that alternates between ready and recharging. A press with the pointer on it
 * clears the open interface and the earlier post and creates a flag cursor as the button's child.
 * A later press or release seen while that flag exists calls action(), which turns the button off,
 * starts a progress bar and schedules setOn() to turn it on again. resumeCooldown() enters the
 * same wait with a given time.
 */
#include "tower_ui/MiniKt_Button.h"

#include "core/master.h"
#include "core/names.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

void MiniKt_Button::Start() {
    master::setLayer("interface", object());
    if (auto* anim = gameObject().getComponent<gw::Animator>()) anim->SetBool("on", on);
}

void MiniKt_Button::OnMouseOver() {
    if (!names::hand(*this) && !find(names::kCircle)) master::showHand(engine(), true);
    if (auto* in = engine().system<gw::Input>()) in->setCursorVisible(false);
    mouseover = true;
}

void MiniKt_Button::OnMouseExit() {
    if (names::hand(*this)) master::showHand(engine(), false);
    mouseover = false;
}

void MiniKt_Button::Update() {
    if (master::exitPanelShown(engine())) return;  // the level is over: the post stays unplaced
    const bool press = input().getMouseButtonDown(0);
    // Tested before the flag is made below, so the press that creates the first flag does not
    // start the recharge; its release does, if the flag is still there.
    if ((press || input().getMouseButtonUp(0)) && find(names::kFlagCursor)) action();
    if (press && mouseover) {
        destroy(find(names::kInterface));
        master::showHand(engine(), false);
        showFlag();
        destroy(find(names::kMiniKT0));
    }
}

void MiniKt_Button::showFlag() {
    destroy(names::hand(*this));
    const gw::ObjectRef out = find(names::kOut);
    if (gw::ObjectRef flag = instantiate(names::tpl::kCursorFlag, out ? out->transform.position() : gw::Vec3{})) {
        flag->transform.setParent(object(), true);
        flag->setName(names::kFlagCursor);
    }
}

void MiniKt_Button::setLook(bool ready) {
    on = ready;
    if (auto* anim = gameObject().getComponent<gw::Animator>()) anim->SetBool("on", ready);
    if (auto* box = gameObject().getComponent<gw::BoxCollider2D>()) box->setEnabled(ready);
}

void MiniKt_Button::action() {
    setLook(false);
    master::Instantiate_Progressbar(delay, object());
    // The method is given by name as text, so renaming setOn() means changing this string and the
    // one in resumeCooldown() too.
    schedule("setOn", delay);
}

void MiniKt_Button::resumeCooldown(float seconds) {
    setLook(false);
    master::Instantiate_Progressbar(seconds, object());
    schedule("setOn", seconds);
}

void MiniKt_Button::setOn() {
    destroy(master::getChildFrom(names::kMiniKT0, object()));
    setLook(true);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MiniKt_Button, GW_FIELDS(delay), GW_METHODS(setOn))
