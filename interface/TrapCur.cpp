#include "interface/TrapCur.h"

#include "interface/placement_cursor.h"
#include "platform/reflect.h"

namespace Quorlin {

void TrapCur::Update() { placement::step(*this, "MT/BaseTrap", "trap"); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::TrapCur, GW_NO_FIELDS, GW_NO_METHODS)
