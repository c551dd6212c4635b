/*
 * Turns a construction site into a tower. A release pays, then createTower starts the progress
 * bar, hides the menu and schedules onDestroy 4 seconds later, which puts up the tower and
 * destroys site and menu. The menu is hidden rather than destroyed because this button lives in it
 * and carries the delayed call. The site's flag clicked, set on the press, keeps dismiss from
 * removing the menu during the build.
 */
#include "tower_ui/Onclick_CP.h"

#include <string>

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/sounds.h"
#include "tower_ui/CP_Controller.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

namespace {
constexpr float kBuildSeconds = 4.0f;
}

void Onclick_CP::Start() {
    parent_ = owner();
    Purchase_Button::Start();
}

void Onclick_CP::tookPress() {
    if (parent_)
        if (auto* site = parent_->getComponent<CP_Controller>()) site->clicked = true;
}

void Onclick_CP::released() {
    master::showHand(engine(), false);
    // Update goes on during the build and knows a release by the pressed look, so leaving that
    // look on would pay again at the next release.
    if (auto* sprite = renderer()) sprite->sprite = aux;
    pay();
    gw::playSound(engine(), sound::BuildStarted);
    createTower();
}

void Onclick_CP::dismiss() {
    // A press on a build button starts the build for good: a release that came within the
    // 0.01 s of this check must not take the hidden menu, and the build with it, away again.
    if (parent_)
        if (const auto* site = parent_->getComponent<CP_Controller>(); site && site->clicked) return;
    tower_common::setClickable(parent_, true);
    destroy(menu());
}

void Onclick_CP::createTower() {
    const gw::ObjectRef ui = menu();
    if (ui) ui->setName(names::kLoading);
    master::Instantiate_Progressbar(kBuildSeconds, parent_);
    // Build buttons do not pass through actionEnd, which lowers this flag for upgrades, so it is
    // lowered here.
    if (masterPoint) masterPoint->anybuttonclicked = false;
    removeChildren();
    schedule("onDestroy", kBuildSeconds);
}

void Onclick_CP::removeChildren() {
    tower_common::setClickable(parent_, false);
    gw::GameObject* ui = menu().get();
    if (!ui) return;
    for (gw::GameObject* button : ui->transform.children()) {
        if (auto* sprite = button->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(false);
        if (auto* box = button->getComponent<gw::BoxCollider2D>()) box->setEnabled(false);
    }
    if (auto* sprite = ui->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(false);
}

void Onclick_CP::onDestroy() {
    // The tower comes first, since Instantiate_Tower reads the position of the site destroyed
    // next.
    Instantiate_Tower();
    destroy(parent_);
    destroy(menu());
}

void Onclick_CP::Instantiate_Tower() {
    if (!parent_) return;
    const std::string kind = gameObject().name();
    const gw::Vec3 p = parent_->transform.position();
    // Kind "AT" loads "AT/AT0" and names the tower "AT0".
    if (gw::ObjectRef tower = instantiate(kind + "/" + kind + "0", {p.x, p.y + kTowerAbove, p.z})) {
        tower->setName(kind + "0");
        gw::playSound(engine(), sound::TowerFinished);
        engine().events().publish(events::TowerBuilt{kind, price(), tower->transform.position()});
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Onclick_CP, GW_FIELDS(clicked, parent_),
             GW_METHODS(mouseDownDelay, createTower, removeChildren, Instantiate_Tower, onDestroy))
