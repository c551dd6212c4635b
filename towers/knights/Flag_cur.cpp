/*
 * Runs the shared placement step each frame with the small knight post's template and object name.
 */
#include "towers/knights/Flag_cur.h"

#include "core/names.h"
#include "interface/placement_cursor.h"
#include "platform/reflect.h"

namespace Quorlin {

void Flag_cur::Update() { placement::step(*this, names::tpl::kMiniKnightPost, names::kMiniKT0); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Flag_cur, GW_NO_FIELDS, GW_NO_METHODS)
