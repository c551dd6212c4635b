/*
 * Looks its label up once at the start, then rewrites the text each frame as long as that label
 * exists.
 */
#include "level/Screen_Interface.h"

#include <string>

#include "core/names.h"
#include "platform/reflect.h"

namespace Quorlin {

void Screen_Interface::Start() { life = gw::Ref<gw::Text>(names::componentOn<gw::Text>(*this, names::kLife)); }

void Screen_Interface::Update() {
    if (life) life->text = std::to_string(lives);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Screen_Interface, GW_NO_FIELDS, GW_NO_METHODS)
