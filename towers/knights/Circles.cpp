/*
 * Lets the player move a knight tower's flag. The parent circle object follows the pointer,
 * trigger contacts with the tower's zone switch this object's sprite on and off, and a release
 * reads that sprite to decide whether the flag moves. Each release, inside or outside, ends in
 * Disable_all, which resets the tower and removes the circle.
 */
#include "towers/knights/Circles.h"

#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "towers/knights/KT_Controller.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

namespace {
void setCursorVisible(gw::Engine& engine, bool visible) {
    if (auto* in = engine.system<gw::Input>()) in->setCursorVisible(visible);
}
}  // namespace

gw::ObjectRef Circles::circleObject() const {
    gw::GameObject* p = transform().parent();
    return p ? p->ref() : gw::ObjectRef();
}

gw::ObjectRef Circles::tower() const {
    gw::GameObject* p = transform().parent();
    gw::GameObject* t = p ? p->transform.parent() : nullptr;
    return t ? t->ref() : gw::ObjectRef();
}

gw::ObjectRef Circles::getBrother(std::string_view name) const { return master::getChildFrom(name, tower()); }

void Circles::setLayer() { master::setLayer("circle", object()); }

void Circles::Start() {
    destroy(names::hand(*this));
    setLayer();
    // Looked up once; without a zone both trigger handlers ignore every contact, so none of them
    // can switch the sprite.
    zone = getBrother(names::kZone);
}

void Circles::OnTriggerEnter2D(gw::Collider2D& other) {
    if (!zone || other.gameObject().ref() != zone) return;
    setCursorVisible(engine(), false);
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->setEnabled(true);
}

void Circles::OnTriggerExit2D(gw::Collider2D& other) {
    if (!zone || other.gameObject().ref() != zone) return;
    setCursorVisible(engine(), true);
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->setEnabled(false);
}

void Circles::Update() {
    if (master::exitPanelShown(engine())) {  // the level is over: the flag stays where it was
        Disable_all();
        return;
    }
    if (input().getMouseButtonUp(0)) {
        const auto* sprite = gameObject().getComponent<gw::SpriteRenderer>();
        // The enabled sprite stands for "inside the zone", so a release outside leaves the flag
        // where it was.
        if (sprite && sprite->enabled()) {
            const gw::ObjectRef c = circleObject();
            if (gw::GameObject* f = getBrother(names::kFlag).get(); f && c) {
                const gw::Vec3 at = c->transform.position();
                // Depth comes from the circle's y, not from its z, which is kept 6 below y: at y 3
                // the circle lies at -3 and the flag goes to 5.
                f->transform.setPosition({at.x, at.y, at.y + 2.0f});
            }
        }
        Disable_all();
    }
    if (engine().mainCamera()) {
        if (gw::GameObject* c = circleObject().get()) {
            const gw::Vec3 p = input().mouseWorldPosition();
            c->transform.setPosition({p.x, p.y, p.y - 6.0f});
        }
    }
}

void Circles::Disable_all() {
    const gw::ObjectRef t = tower();
    // Reset puts the knights' zone on the flag, so the flag must have been moved before this call.
    if (auto* kt = t ? t->getComponent<KT_Controller>() : nullptr) kt->Reset();
    tower_common::setClickable(t, true);
    tower_common::showRange(t, false);
    setCursorVisible(engine(), true);
    destroy(circleObject());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Circles, GW_NO_FIELDS, GW_METHODS(setLayer, Disable_all))
