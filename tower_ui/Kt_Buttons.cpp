/*
 * Applies knight tower purchases. afterGreying() looks up the tower's KT_Controller and keeps it
 * in `instancer`; later released() pays and calls action(), which matches the object's name,
 * changes that controller and finishes with actionEnd().
 */
#include "tower_ui/Kt_Buttons.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "towers/knights/KT_Controller.h"

namespace Quorlin {

void Kt_Buttons::afterGreying() {
    const gw::ObjectRef tower = owner();
    instancer = gw::Ref<KT_Controller>(tower ? tower->getComponent<KT_Controller>() : nullptr);
}

void Kt_Buttons::released() {
    master::showHand(engine(), false);
    if (auto* sprite = renderer()) sprite->sprite = aux;
    pay();
    action();
}

void Kt_Buttons::action() {
    const gw::ObjectRef tower = owner();
    const std::string& name = gameObject().name();
    if (name == "sell") {
        sellOwner();
    }
    // An empty reference skips both upgrades, yet actionEnd() still runs.
    if (KT_Controller* kt = instancer.get()) {
        if (name == "Damage") {
            // setDamage() takes no argument, so the new value is stored first; the same order
            // holds for `life` and setShield().
            kt->damage = damage;
            kt->setDamage();
        }
        if (name == "Life") {
            if (auto* picture = tower->getComponent<gw::SpriteRenderer>()) picture->sprite = kt->lvl2;
            kt->life = life;
            kt->setShield();
        }
    }
    actionEnd();
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Kt_Buttons, GW_FIELDS(clicked), GW_METHODS(mouseDownDelay, action))
