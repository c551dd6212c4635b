#pragma once
// Small steps every tower kind (and the construction site) takes with its own click area, its
// drawn range and the pointer over it.
#include "platform/component.h"

namespace Quorlin::tower_common {

/// The closed look: range image ("zoneImg") hidden, the tower's own circle collider enabled.
void closeLook(gw::ObjectRef tower);
/// The open look: the tower's own circle collider disabled, its range image shown.
void openLook(gw::ObjectRef tower);
/// Shows or hides the sprite of the tower's child "zoneImg".
void showRange(gw::ObjectRef tower, bool show);
/// Reaches `extra` world units farther: the zone's circle and the range picture grow together.
void addRange(gw::ObjectRef tower, float extra);
/// Enables or disables the tower's own circle collider (its click area).
void setClickable(gw::ObjectRef tower, bool on);
/// Seconds a sorcerer's runes hold a tower: the level controller's, or its default without one.
float runesTime(const gw::Component& from);

/// The pointer came over the holder's collider: the hand cursor shows unless one is shown.
void pointerOver(const gw::Component& holder, bool& mouseover);
/// The pointer left it: the hand cursor goes if one is shown.
void pointerExit(const gw::Component& holder, bool& mouseover);
/// A primary press this frame while the pointer is over the holder and the exit panel is not
/// shown opens the single tower interface over the holder, at `anchor`: true when it did.
bool pressOpensInterface(const gw::Component& holder, bool mouseover, gw::ObjectRef anchor);

}  // namespace Quorlin::tower_common
