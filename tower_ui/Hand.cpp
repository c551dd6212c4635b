/*
 * Moves the object to the pointer each frame while a main camera exists.
 */
#include "tower_ui/Hand.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"

namespace Quorlin {

void Hand::Update() {
    if (!engine().mainCamera()) return;
    const gw::Vec3 p = input().mouseWorldPosition();
    // Depth follows height: at y = 2 the object sits at z = -4.
    transform().setPosition({p.x, p.y, p.y - 6.0f});
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Hand, GW_NO_FIELDS, GW_NO_METHODS)
