#pragma once
// The scene vocabulary the code looks up, in one place: a misspelt name is a compile error
// rather than an object that is never found. Data files use the same texts.
#include "platform/component.h"

namespace Quorlin::names {

// Objects found by name.
inline constexpr char kInstancePoint[] = "Instance_Point";  // carries the level's controllers
inline constexpr char kHand[] = "hand";                     // the hand cursor while it is shown
inline constexpr char kInterface[] = "Interface";           // the single open tower interface

/// The component of type T on the level's "Instance_Point", or null (no such object or component).
template <class T> T* onInstancePoint(const gw::Component& from) {
    gw::GameObject* point = from.find(kInstancePoint).get();
    return point ? point->getComponent<T>() : nullptr;
}

/// The hand cursor, empty while none is shown.
inline gw::ObjectRef hand(const gw::Component& from) { return from.find(kHand); }

}  // namespace Quorlin::names
