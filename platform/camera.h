#pragma once
// Orthographic camera: what part of the world the screen shows.
#include "platform/component.h"
#include "platform/engine.h"

namespace gw {

struct Rect {
    float x = 0, y = 0, w = 1, h = 1;  // normalised viewport, origin bottom-left
    bool operator==(const Rect&) const = default;
};

class Camera final : public Component {
public:
    float orthographicSize = 5.4f;            // half the visible height, world units
    Color backgroundColor{0.10f, 0.12f, 0.10f, 1.0f};
    Rect viewport{};                          // letterboxing sets it; the rest is drawn black

    /// Viewport in screen pixels (top-left origin): x, y, w, h.
    Rect pixelRect(const Screen& s) const;
    /// Screen pixel (top-left origin, y down) to world point at z = 0.
    Vec3 screenToWorld(Vec2 screenPx, const Screen& s) const;
    Vec2 worldToScreen(Vec3 world, const Screen& s) const;
    /// World units per screen pixel.
    float unitsPerPixel(const Screen& s) const;
};

}  // namespace gw

#include "platform/reflect.h"

namespace gw {
/// A viewport is written [x, y, w, h] in normalised screen units.
template <> struct FieldCodec<Rect> {
    static bool read(const Json& j, Rect& v, LoadContext&, std::string& e) {
        float f[4];
        if (!readFloats(j, f, 4, e)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json write(const Rect& v) { return Json::array({v.x, v.y, v.w, v.h}); }
};
}  // namespace gw
