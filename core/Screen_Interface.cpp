/*
 * Rewrites the "Life" label from `lives` on every Update, so text other code puts there is soon
 * overwritten.
 */
#include "core/Screen_Interface.h"

#include <string>

#include "platform/reflect.h"

namespace Quorlin {

void Screen_Interface::Start() { life = gw::Ref<gw::Text>(find("Life")->getComponent<gw::Text>()); }

void Screen_Interface::Update() {
    if (life) life->text = std::to_string(lives);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Screen_Interface, GW_NO_FIELDS, GW_NO_METHODS)
