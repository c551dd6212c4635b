#pragma once
// Sprites in SDL's software renderer drawn with less work per frame and the very same pixels.
// SDL draws a textured quad one of three ways: an upright quad as a scaled copy (the texture
// smoothly scaled to a scratch picture, then blended), a mirrored or turned one as two
// triangles (each pixel's texel found by a division, then blended by a general routine), or an
// upright mirrored one through a flip. The scaled picture and the texel each pixel takes depend
// only on the sprite's raster and its whole-pixel size on screen, not on where it stands, so
// they are made once here and kept with the raster; each frame then only blends. The plan
// mirrors SDL 2's software renderer step for step (SDL_render.c, render/software); a test
// draws every case both ways and compares every pixel. Not for game code.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace gw::detail {

/// What SDL's software renderer does with one textured quad given to SDL_RenderGeometry as the
/// triangles 0-1-2 and 0-2-3 (corners `p` in points, texture corners `uv`, one colour).
struct SoftPlan {
    enum class Kind {
        Copy,       // SDL_RenderCopyF(texture, &src, &dst)
        Flipped,    // SDL_RenderCopyExF with a flip
        Triangles,  // two triangles
    } kind = Kind::Triangles;
    SDL_Rect src{};   // Copy: the texture's rectangle
    SDL_FRect dst{};  // Copy: on screen, in points
};
SoftPlan planQuad(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], int texW, int texH);

/// Where a scaled copy lands, in pixels, as SDL's software renderer places it (render scale 1);
/// false when SDL would not draw it as a scaled copy of the whole texture blended in one piece
/// (nothing to scale, not on the picture, or cut by a clip rectangle inside the picture, which
/// SDL scales differently).
bool scaledCopyPlace(const SoftPlan& plan, int texW, int texH, int pictureW, int pictureH, const SDL_Rect& clip,
                     SDL_Rect& at);

/// The texture scaled to w x h exactly as SDL scales it before blending: in the texture's format.
SDL_Surface* scaleLikeSdl(SDL_Surface* texture, int w, int h);

/// The two triangles of a quad in SDL's fixed point (as its software renderer queues them),
/// moved so that the first corner is at the origin; `anchorX/Y` is that corner in pixels.
struct TriangleShape {
    std::array<int, 24> v{};  // per corner of the six: texel x, y, then screen x, y (fixed point)
    int anchorX = 0, anchorY = 0;
    bool operator==(const TriangleShape& o) const { return v == o.v; }
};
TriangleShape triangleShape(const SDL_FPoint (&p)[4], const SDL_FPoint (&uv)[4], int texW, int texH);

/// The pixels the two triangles of `shape` cover, each with the texel SDL samples for it, in
/// a picture (offset `x`, `y` from the anchor) whose other pixels are transparent; one layer per
/// triangle when they share a pixel (each is blended in turn), else one.
struct Resampled {
    TriangleShape shape;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::vector<uint32_t>> layers;  // w * h pixels each, in the texture's format
    uint64_t lastUsed = 0;
};
/// False when SDL would read outside the texture (then it is left to SDL).
bool resample(SDL_Surface* texture, const TriangleShape& shape, Resampled& out);

/// Blends `r` at its place (anchor + offset) into `picture` (ARGB8888) within `clip`, as SDL's
/// software triangles blend an ABGR8888 texture tinted `c`: blend mode BLEND only.
void blendResampled(const Resampled& r, int anchorX, int anchorY, SDL_Surface* picture, const SDL_Rect& clip,
                    SDL_Color c);

}  // namespace gw::detail
