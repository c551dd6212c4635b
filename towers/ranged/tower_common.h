#pragma once
// Small steps every tower kind takes with its own click area and its drawn range.
#include "platform/component.h"

namespace Quorlin::tower_common {

/// The closed look: range image ("zoneImg") hidden, the tower's own circle collider enabled.
void closeLook(gw::ObjectRef tower);
/// The open look: the tower's own circle collider disabled, its range image shown.
void openLook(gw::ObjectRef tower);
/// Shows or hides the sprite of the tower's child "zoneImg".
void showRange(gw::ObjectRef tower, bool show);
/// Enables or disables the tower's own circle collider (its click area).
void setClickable(gw::ObjectRef tower, bool on);
/// Seconds a sorcerer's runes hold a tower: the level controller's, or its default without one.
float runesTime(const gw::Component& from);

}  // namespace Quorlin::tower_common
