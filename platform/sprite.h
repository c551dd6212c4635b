#pragma once
// Sprite renderer data: what the drawing system draws for an object.
#include <string>

#include "platform/component.h"

namespace gw {

/// Path of a sprite file under data/sprites/ ("towers/archer.svg"); checked when data loads.
struct SpritePath {
    std::string path;
    SpritePath() = default;
    SpritePath(std::string p) : path(std::move(p)) {}
    SpritePath(const char* p) : path(p) {}
    bool empty() const { return path.empty(); }
    bool operator==(const SpritePath&) const = default;
};

/// Draws a sprite at its object's world position, rotation and scale (negative x mirrors).
/// Larger z is further away and drawn first; equal z keeps `sortingOrder`, then creation order.
class SpriteRenderer final : public Component {
public:
    SpritePath sprite;
    Color color{};        // material colour; the alpha is kept exactly as written
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace gw
