#pragma once
// Limits on what data, settings and input may ask of the game, stated once. The loader, the
// drawing code and --check-data all check against these, so a file that passes the check also
// loads and draws within them.
#include <cstddef>

namespace gw::limits {

/// Nesting of arrays and objects in any JSON the game reads (data files, settings, input lines).
/// Deeper files are refused before parsing, so nothing downstream recurses without bound.
inline constexpr int kJsonDepth = 128;

}  // namespace gw::limits
