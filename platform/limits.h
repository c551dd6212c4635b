#pragma once
// Limits on what data, settings and input may ask of the game, stated once. The loader, the
// drawing code and --check-data all check against these, so a file that passes the check also
// loads and draws within them.
#include <cstddef>

namespace gw::limits {

/// Nesting of arrays and objects in any JSON the game reads (data files, settings, input lines).
/// Deeper files are refused before parsing, so nothing downstream recurses without bound.
inline constexpr int kJsonDepth = 128;

/// Largest line height of a text label, in world units (a view is about 10.8 units high).
inline constexpr double kMaxFontSize = 100.0;
/// Longest text a label or input field holds from data, in bytes.
inline constexpr double kMaxTextLength = 10000;
/// Largest size in world units of a collider, a camera's half height, or a position in data.
inline constexpr double kMaxWorldExtent = 1e6;
/// Largest scale of an object in data (either axis, either sign).
inline constexpr double kMaxScale = 100.0;

/// Largest coordinate an input script may give (world units or screen pixels).
inline constexpr float kMaxCoordinate = 1e6f;
/// Last frame an input script may name (about 500 years at 60 frames a second).
inline constexpr long long kMaxScriptFrame = 1'000'000'000'000LL;

/// Highest frame rate of an animation state (frames a second).
inline constexpr float kMaxFps = 1000.0f;

/// Largest on-screen extent (pixels, either side of its bounding box) handed to the rasteriser as
/// it is; a bigger sprite or label is cut to the picture first. Textures themselves stay within
/// 4096 pixels a side (the renderer's raster limit), so no size on screen costs more memory.
inline constexpr int kMaxDrawnSide = 8192;

/// Largest side in pixels of a rasterised sprite (the renderer's raster limit).
inline constexpr int kMaxRasterSide = 4096;

// Per-user files are read with these bounds, checked before reading: a bigger file (or a pipe,
// a device) is refused with a message and never read into memory.
/// settings.json and the copies of a damaged one.
inline constexpr unsigned long long kMaxSettingsFileBytes = 1ull << 20;
/// A saved wave set of the wave editor.
inline constexpr unsigned long long kMaxWaveSetFileBytes = 256ull << 10;
/// A saved level (saves/level.json): a few hundred enemies take a few hundred KiB.
inline constexpr unsigned long long kMaxSavedGameBytes = 8ull << 20;
/// One entry of the sprite cache: a header and at most a whole raster of 4-byte pixels, packed
/// (packing can grow incompressible pixels by a little: a sixteenth more is room enough).
inline constexpr unsigned long long kMaxSpriteEntryBytes =
    (unsigned long long)(kMaxRasterSide) * kMaxRasterSide * 4 / 16 * 17 + 4096;

}  // namespace gw::limits
