/*
 * Trades an open tower interface for the placement circle. Update turns a press under the pointer
 * into the pressed look and raises the shared flag anybuttonclicked; the release leads to
 * showCircle, which puts the circle under the tower and destroys the interface, this button
 * included. A press elsewhere is judged 0.01 s later by mouseDownDelay, once the button that took
 * it has had its Update and raised the flag. Both ways out reach the tower through two parent
 * links, so the button must stay its grandchild.
 */
#include "tower_ui/Onclick_.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

gw::ObjectRef Onclick_::tower() const {
    gw::GameObject* ui = transform().parent();
    gw::GameObject* t = ui ? ui->transform.parent() : nullptr;
    return t ? t->ref() : gw::ObjectRef();
}

gw::ObjectRef Onclick_::getChildFrom(std::string_view name, gw::ObjectRef from) const {
    return Quorlin::master::getChildFrom(name, from);
}

gw::ObjectRef Onclick_::getBrother(std::string_view name) const { return getChildFrom(name, tower()); }

void Onclick_::setLayer() { Quorlin::master::setLayer("interface", object()); }

void Onclick_::Start() {
    master = gw::Ref<Master_Instance>(names::onInstancePoint<Master_Instance>(*this));
    if (const auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) aux = sprite->sprite;
    setLayer();
}

void Onclick_::showHand(bool value) {
    auto* in = engine().system<gw::Input>();
    if (value) {
        if (in) in->setCursorVisible(false);
        const gw::Vec3 p = input().mouseWorldPosition();
        if (gw::ObjectRef hand = instantiate(names::tpl::kCursorHand, {p.x, p.y, -0.5f})) hand->setName(names::kHand);
    } else {
        if (in) in->setCursorVisible(true);
        destroy(names::hand(*this));
    }
}

void Onclick_::OnMouseOver() {
    // No second hand while one is out, and none while the placement circle has the pointer.
    if (!names::hand(*this) && !find(names::kCircle)) showHand(true);
    mouseover = true;
}

void Onclick_::OnMouseExit() {
    if (names::hand(*this)) showHand(false);
    mouseover = false;
}

void Onclick_::Update() {
    if (master::exitPanelShown(engine())) return;  // the level is over
    auto* sprite = gameObject().getComponent<gw::SpriteRenderer>();
    const bool press = input().getMouseButtonDown(0);
    if (press && mouseover) {
        if (sprite) sprite->sprite = clicked;
        if (master) master->anybuttonclicked = true;
    }
    // The pressed look itself records that this button took the press, so the release counts
    // wherever the pointer is by then.
    if (input().getMouseButtonUp(0) && sprite && !clicked.empty() && sprite->sprite == clicked) {
        sprite->sprite = aux;
        // A flag left up would make later mouseDownDelay calls return early.
        if (master) master->anybuttonclicked = false;
        showCircle();
    }
    if (press && !mouseover) schedule("mouseDownDelay", 0.01f);
}

void Onclick_::showCircle() {
    destroy(names::hand(*this));
    const gw::ObjectRef out = find(names::kOut);
    if (gw::ObjectRef circle = instantiate(names::tpl::kCursorCircle, out ? out->transform.position() : gw::Vec3{})) {
        // The circle hangs under the tower, not under the interface, so it outlives the interface
        // destroyed below.
        circle->transform.setParent(tower(), true);
        circle->setName(names::kCircle);
    }
    if (gw::GameObject* ui = transform().parent()) destroy(ui->ref());
}

void Onclick_::mouseDownDelay() {
    if ((master && master->anybuttonclicked) || find(names::kCircle)) return;
    if (gw::GameObject* img = getBrother(names::kZoneImg).get())
        if (auto* sprite = img->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(false);
    if (gw::GameObject* t = tower().get())
        if (auto* area = t->getComponent<gw::CircleCollider2D>()) area->setEnabled(true);
    if (gw::GameObject* ui = transform().parent()) destroy(ui->ref());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Onclick_, GW_FIELDS(clicked), GW_METHODS(showCircle, mouseDownDelay, setLayer))
