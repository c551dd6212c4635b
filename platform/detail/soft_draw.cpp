// The software renderer's sprite paths, step for step as SDL 2 takes them (see soft_draw.h).
#include "platform/detail/soft_draw.h"

#include <algorithm>

namespace gw::detail {

// Predicts whether SDL draws the quad as one rectangle copy or as two triangles, and with which
// rectangles. The corners are compared exactly, so the slightest rotation yields triangles.
SoftPlan planQuad(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], int texW, int texH) {
    // SDL pairs the triangles (0,1,2) and (0,2,3), the second being k0 k1 k2, and looks for the
    // top-left corner A and the bottom-right one B among the second's corners.
    const int k0 = 0, k1 = 2, k2 = 3;
    const int prev[3] = {0, 1, 2};
    SoftPlan plan;
    float x0 = p[k0].x, y0 = p[k0].y, x1 = p[k1].x, y1 = p[k1].y, x2 = p[k2].x, y2 = p[k2].y;
    int a, b;
    if (x0 <= x1 && y0 <= y1)
        a = (x0 <= x2 && y0 <= y2) ? k0 : k2;
    else
        a = (x1 <= x2 && y1 <= y2) ? k1 : k2;
    if (x0 >= x1 && y0 >= y1)
        b = (x0 >= x2 && y0 >= y2) ? k0 : k2;
    else
        b = (x1 >= x2 && y1 >= y2) ? k1 : k2;
    // For corners 0 (0,0), 1 (10,0), 2 (10,10) and 3 (0,10), a is 0 and b is 2; c is then 3 and c2
    // is 1, the corner left over in each triangle.
    const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
    const int c2 = (prev[0] != a && prev[0] != b) ? prev[0] : (prev[1] != a && prev[1] != b) ? prev[1] : prev[2];
    x0 = p[a].x, y0 = p[a].y, x1 = p[b].x, y1 = p[b].y;
    auto rectangle = [&](int k) {
        const float xk = p[k].x, yk = p[k].y;
        return (x0 == xk && y1 == yk) || (y0 == yk && x1 == xk);
    };
    if (!rectangle(c) || !rectangle(c2)) return plan;  // triangles
    SDL_Rect s;
    s.x = int(uv[a].x * float(texW));
    s.y = int(uv[a].y * float(texH));
    // Negative when the texture is mirrored: u running from 1 to 0 over 64 texels gives x 64 and
    // width -64, hence Flipped.
    s.w = int(uv[b].x * float(texW) - float(s.x));
    s.h = int(uv[b].y * float(texH) - float(s.y));
    plan.dst = {x0, y0, x1 - x0, y1 - y0};
    plan.src = s;
    plan.kind = s.w > 0 && s.h > 0 ? SoftPlan::Kind::Copy : SoftPlan::Kind::Flipped;
    if (s.w == 0 || s.h == 0) plan.kind = SoftPlan::Kind::Flipped;  // SDL draws nothing: left to it
    return plan;
}

// Tells whether a copy of the whole texture, scaled beforehand, can stand in for SDL's own
// scaling, and puts its place in `at`. `at` may be written even when the result is false.
bool scaledCopyPlace(const SoftPlan& plan, int texW, int texH, int pictureW, int pictureH, const SDL_Rect& clip,
                     SDL_Rect& at) {
    if (plan.kind != SoftPlan::Kind::Copy) return false;
    if (plan.src.x != 0 || plan.src.y != 0 || plan.src.w != texW || plan.src.h != texH) return false;
    // SDL_RenderCopyF draws nothing off the viewport (the whole picture here).
    const SDL_FRect view{0, 0, float(pictureW), float(pictureH)};
    if (!SDL_HasIntersectionF(&plan.dst, &view)) return false;
    // The software renderer truncates the rectangle to whole pixels.
    at = {int(plan.dst.x), int(plan.dst.y), int(plan.dst.w), int(plan.dst.h)};
    if (at.w <= 0 || at.h <= 0 || at.w > 65535 || at.h > 65535) return false;
    if (at.w == texW && at.h == texH) return false;  // a plain copy already
    // Reaching past the picture, SDL scales the whole texture to a scratch picture and blends
    // that, cut to the clip; inside the picture it scales straight into the clip, which, when the
    // clip cuts it, samples differently: then it is left to SDL.
    const bool past = at.x < 0 || at.y < 0 || at.x + at.w > pictureW || at.y + at.h > pictureH;
    const bool inClip =
        at.x >= clip.x && at.y >= clip.y && at.x + at.w <= clip.x + clip.w && at.y + at.h <= clip.y + clip.h;
    // In a picture 800 wide, a copy 40 wide at x 780 passes whatever the clip is; one lying inside
    // the picture passes only if the clip holds all of it.
    return past || inClip;
}

// The caller owns the returned surface. Nothing is blended here, so the alpha is kept for the
// later draw.
SDL_Surface* scaleLikeSdl(SDL_Surface* texture, int w, int h) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, texture->format->format);
    if (!out) return nullptr;
    if (SDL_SoftStretchLinear(texture, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

namespace {
// Coordinates count half pixels, so pixel 7 spans 14 to 16 and its centre is the whole number 15.
constexpr int kFpBits = 1;  // SDL's triangle fixed point

// Twice the signed area of a, b and (cx, cy): positive when they turn clockwise on screen, where y
// grows downwards, and 0 on the line through a and b.
int cross(const SDL_Point& a, const SDL_Point& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Settles which of two triangles sharing an edge takes a pixel centre lying on it: the one for
// which it is a top or left edge.
bool topLeft(const SDL_Point& a, const SDL_Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

struct Corner {
    SDL_Point s, d;
};

/// The pixel rectangle SDL loops over for a triangle (fixed point corners).
SDL_Rect triangleRect(const Corner (&t)[3]) {
    const int minX = std::min({t[0].d.x, t[1].d.x, t[2].d.x}), maxX = std::max({t[0].d.x, t[1].d.x, t[2].d.x});
    const int minY = std::min({t[0].d.y, t[1].d.y, t[2].d.y}), maxY = std::max({t[0].d.y, t[1].d.y, t[2].d.y});
    return {minX >> kFpBits, minY >> kFpBits, (maxX - minX) >> kFpBits, (maxY - minY) >> kFpBits};
}

/// Calls `pixel(x, y, srcx, srcy)` for every pixel SDL_SW_BlitTriangle covers (no clipping:
/// its results do not depend on it); false when the triangle is flat.
template <class F> bool walkTriangle(Corner (&t)[3], F&& pixel) {
    SDL_Point &d0 = t[0].d, &d1 = t[1].d, &d2 = t[2].d;
    SDL_Point &s0 = t[0].s, &s1 = t[1].s, &s2 = t[2].s;
    int area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return false;
    const SDL_Rect r = triangleRect(t);
    // Texture coordinates reach their maximum inclusive: SDL takes one off it.
    {
        const int minX = std::min({s0.x, s1.x, s2.x}), maxX = std::max({s0.x, s1.x, s2.x});
        const int minY = std::min({s0.y, s1.y, s2.y}), maxY = std::max({s0.y, s1.y, s2.y});
        // Corners at 0 and 64 become 0 and 63; when all three are equal there is no span to
        // shorten, and they stay.
        if (maxX - minX > 0)
            for (SDL_Point* s : {&s0, &s1, &s2})
                if (s->x == maxX) --s->x;
        if (maxY - minY > 0)
            for (SDL_Point* s : {&s0, &s1, &s2})
                if (s->y == maxY) --s->y;
    }
    const bool clockwise = area > 0;
    area = std::abs(area);
    // The weights are linear, so these are their changes for one pixel step, the _y ones along a
    // row and the _x ones from row to row, shifted because a pixel is two units.
    int d2d1_y = (d1.y - d2.y) << kFpBits, d0d2_y = (d2.y - d0.y) << kFpBits, d1d0_y = (d0.y - d1.y) << kFpBits;
    int d1d2_x = (d2.x - d1.x) << kFpBits, d2d0_x = (d0.x - d2.x) << kFpBits, d0d1_x = (d1.x - d0.x) << kFpBits;
    const int s2s0_x = s0.x - s2.x, s2s1_x = s1.x - s2.x, s2s0_y = s0.y - s2.y, s2s1_y = s1.y - s2.y;
    const int px = (r.x << kFpBits) + (1 << kFpBits) / 2, py = (r.y << kFpBits) + (1 << kFpBits) / 2;
    int w0_row = cross(d1, d2, px, py), w1_row = cross(d2, d0, px, py), w2_row = cross(d0, d1, px, py);
    // Makes the weights inside the triangle positive for either winding, so that one test serves
    // both.
    if (!clockwise) {
        d2d1_y = -d2d1_y, d0d2_y = -d0d2_y, d1d0_y = -d1d0_y;
        d1d2_x = -d1d2_x, d2d0_x = -d2d0_x, d0d1_x = -d0d1_x;
        w0_row = -w0_row, w1_row = -w1_row, w2_row = -w2_row;
    }
    // A weight of 0 puts the centre on the edge, and the bias of -1 then rejects it unless the
    // edge is top or left. The weights themselves stay unbiased for the interpolation.
    const int bias0 = topLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = topLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = topLeft(d0, d1, clockwise) ? 0 : -1;
    const Sint64 sx2 = Sint64(s2.x * area), sy2 = Sint64(s2.y * area);
    for (int y = 0; y < r.h; ++y) {
        int w0 = w0_row, w1 = w1_row, w2 = w2_row;
        for (int x = 0; x < r.w; ++x) {
            if (w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
                // The third weight is not needed, as the three add up to `area`. Where 10 texels
                // cross 10 pixels (corners 0 and 9), the last pixel's centre gives 9 * 19 / 20 =
                // 8.55, so texel 8.
                const int srcx = int((Sint64(w0) * s2s0_x + Sint64(w1) * s2s1_x + sx2) / area);
                const int srcy = int((Sint64(w0) * s2s0_y + Sint64(w1) * s2s1_y + sy2) / area);
                pixel(r.x + x, r.y + y, srcx, srcy);
            }
            w0 += d2d1_y, w1 += d0d2_y, w2 += d1d0_y;
        }
        w0_row += d1d2_x, w1_row += d2d0_x, w2_row += d0d1_x;
    }
    return true;
}

void corners(const TriangleShape& shape, Corner (&t)[3], int first) {
    for (int i = 0; i < 3; ++i) {
        const int* v = &shape.v[size_t((first + i) * 4)];
        t[i].s = {v[0], v[1]};
        t[i].d = {v[2], v[3]};
    }
}
}  // namespace

// Positions are kept relative to corner 0, so quads whose truncated corners differ only by a shift
// get the same shape and can share one resampled picture.
TriangleShape triangleShape(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], int texW, int texH) {
    TriangleShape shape;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // As SW_QueueGeometry: texels truncated, screen points truncated (render scale 1), then fixed point.
    const int ax = int(p[0].x) << kFpBits, ay = int(p[0].y) << kFpBits;
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        int* v = &shape.v[size_t(i * 4)];
        v[0] = int(uv[k].x * float(texW));
        v[1] = int(uv[k].y * float(texH));
        // Each corner is truncated before the subtraction: corners at 100.9 and 111.1 come out 11
        // pixels apart, those at 100.0 and 110.2 only 10.
        v[2] = (int(p[k].x) << kFpBits) - ax;
        v[3] = (int(p[k].y) << kFpBits) - ay;
    }
    shape.anchorX = ax >> kFpBits;
    shape.anchorY = ay >> kFpBits;
    return shape;
}

// Paints both triangles into layers the size of their common box, placed relative to the anchor.
// True with no layers means there is nothing to draw; after false, `out` is incomplete and must
// not be drawn.
bool resample(SDL_Surface* texture, const TriangleShape& shape, Resampled& out) {
    out.shape = shape;
    out.layers.clear();
    Corner t[2][3];
    corners(shape, t[0], 0);
    corners(shape, t[1], 3);
    SDL_Rect box{};
    bool any = false;
    for (auto& tri : t) {
        const SDL_Rect r = triangleRect(tri);
        if (r.w <= 0 || r.h <= 0) continue;
        if (!any) box = r;
        else SDL_UnionRect(&box, &r, &box);
        any = true;
    }
    out.x = box.x, out.y = box.y, out.w = box.w, out.h = box.h;
    if (!any) return true;
    const auto* pixels = static_cast<const uint8_t*>(texture->pixels);
    const int pitch = texture->pitch;
    std::vector<uint8_t> seen(size_t(box.w) * size_t(box.h), 0);
    // Pixels that neither triangle covers stay 0, which is fully transparent, and blendResampled
    // skips them.
    std::vector<uint32_t> layer(size_t(box.w) * size_t(box.h), 0);
    bool inside = true;
    for (auto& tri : t) {
        // walkTriangle takes one off the furthest texture corners in place, so it gets a copy.
        Corner c[3] = {tri[0], tri[1], tri[2]};
        walkTriangle(c, [&](int x, int y, int sx, int sy) {
            if (sx < 0 || sy < 0 || sx >= texture->w || sy >= texture->h) {
                inside = false;
                return;
            }
            const size_t at = size_t(y - box.y) * size_t(box.w) + size_t(x - box.x);
            if (seen[at]) {  // both triangles take this pixel: blended twice, so a layer each
                // Layers are blended in the order they are pushed, so the first triangle's texel
                // ends up underneath; the rest of the second triangle goes on in the new layer.
                out.layers.push_back(std::move(layer));
                layer.assign(seen.size(), 0);
                std::fill(seen.begin(), seen.end(), uint8_t(0));
            }
            seen[at] = 1;
            layer[at] = reinterpret_cast<const uint32_t*>(pixels + size_t(sy) * size_t(pitch))[sx];
        });
        if (!inside) return false;
    }
    out.layers.push_back(std::move(layer));
    return true;
}

void blendResampled(const Resampled& r, int anchorX, int anchorY, SDL_Surface* picture, const SDL_Rect& clip,
                    SDL_Color c) {
    SDL_Rect at{anchorX + r.x, anchorY + r.y, r.w, r.h};
    const SDL_Rect whole{0, 0, picture->w, picture->h};
    SDL_Rect in{};
    if (!SDL_IntersectRect(&at, &whole, &in) || !SDL_IntersectRect(&in, &clip, &in)) return;
    const bool modColor = c.r != 255 || c.g != 255 || c.b != 255, modAlpha = c.a != 255;
    const uint32_t mr = c.r, mg = c.g, mb = c.b, ma = c.a;
    for (const auto& layer : r.layers) {
        for (int y = in.y; y < in.y + in.h; ++y) {
            // `in` lies within the box, the picture and the clip, which keeps the indexes into
            // both the layer and the picture in range.
            const uint32_t* src = layer.data() + size_t(y - at.y) * size_t(r.w) + size_t(in.x - at.x);
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + size_t(y) * size_t(picture->pitch)) + in.x;
            for (int x = 0; x < in.w; ++x) {
                const uint32_t s = src[x];
                uint32_t sA = s >> 24;
                if (sA == 0) continue;  // blends to the very pixel that is there
                // ABGR8888 texel.
                uint32_t sR = s & 0xff, sG = (s >> 8) & 0xff, sB = (s >> 16) & 0xff;
                if (modColor) sR = sR * mr / 255, sG = sG * mg / 255, sB = sB * mb / 255;
                if (modAlpha) sA = sA * ma / 255;
                // The picture must be ARGB8888, unlike the layers: red and blue trade places
                // between the two.
                const uint32_t d = dst[x];
                uint32_t dR = (d >> 16) & 0xff, dG = (d >> 8) & 0xff, dB = d & 0xff, dA = d >> 24;
                if (sA < 255) sR = sR * sA / 255, sG = sG * sA / 255, sB = sB * sA / 255;
                // Each product is divided and truncated by itself: a source of 200 at alpha 128
                // over 100 gives 100 + 49 = 149, where a single division would give 150.
                dR = sR + (255 - sA) * dR / 255;
                dG = sG + (255 - sA) * dG / 255;
                dB = sB + (255 - sA) * dB / 255;
                dA = sA + (255 - sA) * dA / 255;
                dst[x] = (dA << 24) | (dR << 16) | (dG << 8) | dB;
            }
        }
    }
}

}  // namespace gw::detail
