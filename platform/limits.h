#pragma once
// Limits on what data, settings and input may ask of the game, stated once. The loader, the
// drawing code and --check-data all check against these, so a file that passes the check also
// loads and draws within them.
#include <cstddef>

namespace gw::limits {

/// Nesting of arrays and objects in any JSON the game reads (data files, settings, input lines).
/// Deeper files are refused before parsing, so nothing downstream recurses without bound.
inline constexpr int kJsonDepth = 128;

/// Largest on-screen extent (pixels, either side of its bounding box) handed to the rasteriser as
/// it is; a bigger sprite or label is cut to the picture first. Textures themselves stay within
/// 4096 pixels a side (the renderer's raster limit), so no size on screen costs more memory.
inline constexpr int kMaxDrawnSide = 8192;

}  // namespace gw::limits
