#pragma once
// The way out of a scene: the screen fades to black, then a delayed call of the host's leaves.
#include <string>
#include <string_view>

namespace gw {
class Component;
}

namespace Quorlin::fade {

/// Sets the bool "out" of the animator on "Crossfade" and schedules `leave` on `host` 2 s later.
/// `next`, when not empty, is the scene about to be loaded: its pictures are made meanwhile. With
/// no fade in the scene, `whatOpens` ("the level") names in the log what opens without one; empty:
/// say nothing.
void outThen(gw::Component& host, std::string_view leave, const std::string& next, std::string_view whatOpens = {});

}  // namespace Quorlin::fade
