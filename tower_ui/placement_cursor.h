#pragma once
// The placement cursors (trap, small knight post) share one frame of behaviour.
#include "platform/component.h"

namespace Quorlin::placement {

/// One frame of a placement cursor: it follows the pointer; a release over open ground drops an
/// instance of `templatePath`, named `name`, under the cursor's parent; a press on something
/// pressable, or Escape, cancels. A cancelled or finished placement removes the cursor.
void step(gw::Component& cursor, const char* templatePath, const char* name);

}  // namespace Quorlin::placement
