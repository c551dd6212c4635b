/*
 * Passes each frame of the trap cursor to the shared placement step, with the trap's template and
 * name.
 */
#include "tower_ui/TrapCur.h"

#include "core/names.h"
#include "tower_ui/placement_cursor.h"
#include "platform/reflect.h"

namespace Quorlin {

void TrapCur::Update() { placement::step(*this, names::tpl::kBaseTrap, names::kTrapName); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::TrapCur, GW_NO_FIELDS, GW_NO_METHODS)
