#pragma once
// The level's roads as enemies walk them: straight lines through each road's waypoints.
#include <string>
#include <vector>

#include "platform/math.h"

namespace gw {
class Engine;
}

namespace Quorlin::roads {

/// Half a road's drawn width: a point this near a road's line stands on the road.
inline constexpr float kHalfWidth = 0.39f;

/// Every road of the scene with its end point: the positions of road+"0", road+"1", ... and
/// road+"End", by road name (sorted).
std::vector<std::vector<gw::Vec2>> all(const gw::Engine& engine);

/// A disk of the field that a point must keep out of (radius 0: none).
struct KeepOut {
    gw::Vec2 centre{};
    float radius = 0;
};

/// The point of the roads' lines nearest `from` that lies outside `keepOut`; false when the
/// scene has no road (or no road point outside it).
bool nearest(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 from, gw::Vec2& at, KeepOut keepOut = {});

/// Whether `p` stands on a road (within kHalfWidth of a road's line).
bool onRoad(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 p);

}  // namespace Quorlin::roads
