/*
 * Carries a press on an interface button through to its action. Start settles whether the button
 * can be used, Update turns the press into the pressed look and the release into the subclass's
 * released, and mouseDownDelay closes the interface if the shared flag anybuttonclicked shows that
 * no button took the press. Whatever ends an action has to lower that flag again, as actionEnd
 * does before it destroys the menu holding the button.
 */
#include "tower_ui/Purchase_Button.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/sounds.h"
#include "tower_ui/Buttons_Clicked.h"
#include "hud/Info_Cards.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

gw::ObjectRef Purchase_Button::menu() const {
    gw::GameObject* p = transform().parent();
    return p ? p->ref() : gw::ObjectRef();
}

gw::ObjectRef Purchase_Button::owner() const {
    gw::GameObject* p = transform().parent();
    gw::GameObject* g = p ? p->transform.parent() : nullptr;
    return g ? g->ref() : gw::ObjectRef();
}

// Without a level controller a button costs 0 and pay does nothing.
int Purchase_Button::price() const { return masterPoint ? masterPoint->getPrice(object()) : 0; }

void Purchase_Button::pay() {
    if (masterPoint) masterPoint->removeMoney(price());
}

void Purchase_Button::Start() {
    if (checksRecord()) {
        const gw::ObjectRef tower = owner();
        const auto* record = tower ? tower->getComponent<Buttons_Clicked>() : nullptr;
        if (record && record->isClicked(gameObject().name())) {
            if (gw::ObjectRef spent = instantiate(names::tpl::kUnclickeable, transform().position()))
                spent->transform.setParent(menu(), true);
            destroy(object());
            // A callback that still reaches this object after destroy is turned away by this flag,
            // since masterPoint and aux were not set.
            replaced = true;
            return;
        }
    }
    masterPoint = gw::Ref<Master_Instance>(names::onInstancePoint<Master_Instance>(*this));
    // This needs masterPoint, because price() reads it. With a price of 70, money of 70 leaves the
    // button usable and 69 greys it.
    if (masterPoint && masterPoint->countMoney() < price()) master::isHide(object());
    afterGreying();
    if (const auto* sprite = renderer()) aux = sprite->sprite;
    master::setLayer("interface", object());
}

void Purchase_Button::OnMouseOver() {
    if (replaced) return;
    if (!names::hand(*this) && !find(names::kCircle)) master::showHand(engine(), true);
    mouseover = true;
    if (Info_Cards* cards = Info_Cards::of(engine())) cards->hover(*this);
}

void Purchase_Button::OnMouseExit() {
    if (replaced) return;
    if (names::hand(*this)) master::showHand(engine(), false);
    mouseover = false;
    if (Info_Cards* cards = Info_Cards::of(engine())) cards->leave(*this);
}

void Purchase_Button::Update() {
    if (replaced || master::exitPanelShown(engine())) return;  // the level is over
    beforeFrame();
    gw::SpriteRenderer* sprite = renderer();
    if (!sprite) return;
    const bool press = input().getMouseButtonDown(0);
    if (press && mouseover)
        if (Info_Cards* cards = Info_Cards::of(engine()); cards && cards->infoMode) {
            cards->tapped(*this);  // "i" is on: the tap shows the card and buys nothing
            return;
        }
    // The alpha doubles as the greyed state; 0.5 is exact in a float, so the comparison holds. A
    // press here does not raise the flag, so the call that another visible button schedules for
    // the same press closes the interface.
    if (sprite->color.a == 0.5f) {
        if (press && mouseover) master::showHand(engine(), false);
    } else {
        if (press && mouseover) {
            sprite->sprite = pressedLook();
            if (masterPoint) masterPoint->anybuttonclicked = true;
            tookPress();
        }
        // The release is recognised by the pressed look, not by where the pointer is.
        if (input().getMouseButtonUp(0) && !pressedLook().empty() && sprite->sprite == pressedLook()) released();
    }
    // The delay lets the other buttons run their Update before the flag is read, whatever their
    // order. Buttons hidden by a running build have their sprite disabled and so do not ask for
    // the menu to close.
    if (press && !mouseover && sprite->enabled()) schedule("mouseDownDelay", 0.01f);
}

void Purchase_Button::mouseDownDelay() {
    if (masterPoint && masterPoint->anybuttonclicked) return;
    dismiss();
}

void Purchase_Button::dismiss() {
    const gw::ObjectRef tower = owner();
    tower_common::setClickable(tower, true);
    tower_common::showRange(tower, false);
    destroy(menu());
}

namespace {

/// A tower's kind as its build button names it: "AT0" -> "AT".
std::string towerKind(const gw::ObjectRef& tower) {
    if (!tower) return {};
    // Trailing digits go one by one, so a name made of digits alone ends up empty.
    std::string kind = tower->name();
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9') kind.pop_back();
    return kind;
}

}  // namespace

void Purchase_Button::sellOwner() {
    const gw::ObjectRef tower = owner();
    // The refund and the name in the event are taken while the tower still stands, so sellTower
    // has to come last.
    const int refund = masterPoint ? masterPoint->sellRefund(tower) : 0;
    if (masterPoint) masterPoint->addMoney(refund);
    engine().events().publish(events::TowerSold{towerKind(tower), refund});
    master::sellTower(tower);
}

void Purchase_Button::actionEnd() {
    // A sale is told apart by the button's name alone: it gets its own sound and no TowerUpgraded
    // event.
    const bool sale = gameObject().name() == names::kSellButton;
    gw::playSound(engine(), sale ? sound::Sell : sound::UpgradeBought);
    const gw::ObjectRef tower = owner();
    if (!sale) engine().events().publish(events::TowerUpgraded{towerKind(tower), gameObject().name(), price()});
    // Start looks this name up when the interface is next opened and puts the placeholder in the
    // button's place.
    if (auto* record = tower ? tower->getComponent<Buttons_Clicked>() : nullptr) record->addButton(gameObject().name());
    tower_common::setClickable(tower, true);
    tower_common::showRange(tower, false);
    if (masterPoint) masterPoint->anybuttonclicked = false;
    destroy(menu());
}

}  // namespace Quorlin
