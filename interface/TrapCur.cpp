/*
 * Each frame hands this cursor to the shared placement step, with the base trap's template and
 * name.
 */
#include "interface/TrapCur.h"

#include "core/names.h"
#include "interface/placement_cursor.h"
#include "platform/reflect.h"

namespace Quorlin {

void TrapCur::Update() { placement::step(*this, names::tpl::kBaseTrap, names::kTrapName); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::TrapCur, GW_NO_FIELDS, GW_NO_METHODS)
