// Orthographic camera maths: screen pixels (top-left origin) to world units and back.
#include "platform/camera.h"

namespace gw {

// Maps points between the screen and the world, each conversion starting from this pixel
// rectangle, whose y is flipped: viewport y 0.25 and h 0.5 on 1000 pixels give a top edge at 250.
Rect Camera::pixelRect(const Screen& s) const {
    const float w = float(s.width), h = float(s.height);
    return {viewport.x * w, (1.0f - viewport.y - viewport.h) * h, viewport.w * w, viewport.h * h};
}

float Camera::unitsPerPixel(const Screen& s) const {
    const Rect r = pixelRect(s);
    return r.h > 0.0f ? 2.0f * orthographicSize / r.h : 0.0f;
}

Vec3 Camera::screenToWorld(Vec2 px, const Screen& s) const {
    const Rect r = pixelRect(s);
    const Vec3 cam = transform().position();
    if (r.w <= 0.0f || r.h <= 0.0f) return {cam.x, cam.y, 0.0f};
    const float upp = 2.0f * orthographicSize / r.h;
    // Height sets the scale for both axes: size 5.4 over 1080 pixels is 0.01 units per pixel, so
    // 100 pixels above the centre is 1 unit up.
    return {cam.x + (px.x - (r.x + r.w * 0.5f)) * upp, cam.y - (px.y - (r.y + r.h * 0.5f)) * upp, 0.0f};
}

Vec2 Camera::worldToScreen(Vec3 world, const Screen& s) const {
    const Rect r = pixelRect(s);
    const Vec3 cam = transform().position();
    const float ppu = orthographicSize > 0.0f ? r.h / (2.0f * orthographicSize) : 0.0f;
    return {r.x + r.w * 0.5f + (world.x - cam.x) * ppu, r.y + r.h * 0.5f - (world.y - cam.y) * ppu};
}

}  // namespace gw
