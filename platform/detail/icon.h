#pragma once
// Rasterising of the icon's SVG bytes, shared by the PNG writer and the window.
#include <cstddef>

struct SDL_Surface;

namespace gw::detail {

/// The SVG scaled into a side x side surface (its proportions kept), or null.
SDL_Surface* rasteriseIcon(const void* svg, size_t size, int side);

}  // namespace gw::detail
