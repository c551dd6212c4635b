#pragma once
// Sprite renderer data: what the drawing system draws for an object.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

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

/// How a sprite file is placed, from its entry in data/sprites/sprites.json.
struct SpriteInfo {
    Vec2 pivot{0.5f, 0.5f};  // normalised, origin bottom-left
    float pixelsPerUnit = 100.0f;
};
/// Reads the entry of `sprite` in sprites.json (`all`, the whole file). Returns false with one
/// line per problem in `errors` (naming the file and the sprite); `out` keeps defaults for them.
bool readSpriteInfo(const nlohmann::json& all, const std::string& sprite, SpriteInfo& out,
                    std::vector<std::string>& errors);
/// Every problem of data/sprites/sprites.json: its form, unknown keys, entries for sprites that
/// do not exist, pivots and sizes that are not numbers.
std::vector<std::string> checkSpriteInfo(class Assets& assets);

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

#include "platform/reflect.h"

namespace gw {
/// A sprite is written as its path under data/sprites/; a file that is not there is a load error.
template <> struct FieldCodec<SpritePath> {
    static bool read(const Json& j, SpritePath& v, LoadContext& ctx, std::string& e) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return v = SpritePath(), true;
        if (!j.is_string()) return e = "expected a sprite path (a text)", false;
        const std::string p = j.get<std::string>();
        if (!ctx.dataFileExists("sprites/" + p)) return e = "no sprite '" + p + "' (data/sprites/" + p + ")", false;
        v = SpritePath(p);
        return true;
    }
    static Json write(const SpritePath& v) { return v.path; }
};
}  // namespace gw
