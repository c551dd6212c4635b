/*
 * Sets the object's z to its y plus 0.02 at start.
 */
#include "core/TreeSetZ.h"

#include "core/master.h"
#include "platform/reflect.h"

namespace Quorlin {

void TreeSetZ::Start() { transform().setPosition(master::setThisZ(transform().position(), 0.02f)); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::TreeSetZ, GW_NO_FIELDS, GW_NO_METHODS)
