/*
 * Hands this cursor to the shared placement step each frame, with the small post's template and
 * name.
 */
#include "tower_ui/Flag_cur.h"

#include "core/names.h"
#include "tower_ui/placement_cursor.h"
#include "platform/reflect.h"

namespace Quorlin {

void Flag_cur::Update() { placement::step(*this, names::tpl::kMiniKnightPost, names::kMiniKT0); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Flag_cur, GW_NO_FIELDS, GW_NO_METHODS)
