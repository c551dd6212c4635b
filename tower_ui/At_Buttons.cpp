/*
 * Handles the release of an archer tower button: the hand and the sprite are reset, pay() runs,
 * then action() picks an effect by the object's name and writes it into the owner's AT_Controller.
 */
#include "tower_ui/At_Buttons.h"

#include "level/Master_Instance.h"
#include "core/master.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "towers/ranged/AT_Controller.h"

namespace Quorlin {

void At_Buttons::released() {
    master::showHand(engine(), false);
    if (auto* sprite = renderer()) sprite->sprite = aux;
    pay();
    action();
}

void At_Buttons::action() {
    const gw::ObjectRef tower = owner();
    const std::string& name = gameObject().name();
    auto* archer = tower ? tower->getComponent<AT_Controller>() : nullptr;
    if (name == "sell") {
        sellOwner();
    }
    if (archer) {
        if (name == "Fire") {
            archer->fire = true;
            archer->Damage_ = damage;
        }
        if (name == "Ratio") archer->s_timer = s_timer;
        if (name == "Accuracy") {
            archer->accuracy_mode = accuracy_mode;
            // Adds to the damage held now, while Fire overwrites it: after Fire's 4 this gives 5.
            archer->Damage_ += 1;
        }
    }
    actionEnd();
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::At_Buttons, GW_FIELDS(clicked), GW_METHODS(mouseDownDelay, action))
