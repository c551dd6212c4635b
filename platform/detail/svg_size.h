#pragma once
// The size of an SVG sprite at its own scale, as SDL_image rasterises it by default. Not for
// game code.
#include <cstdint>
#include <vector>

namespace gw::detail {

/// The size declared on the root element (width and height as plain numbers or in "px",
/// rounded up); false when it is declared otherwise (other units, percentages, missing), and
/// then only rasterising tells.
bool svgDeclaredSize(const std::vector<uint8_t>& svg, int& width, int& height);

/// The size found by rasterising the SVG at its own scale; false when it cannot be read.
bool svgDecodedSize(const std::vector<uint8_t>& svg, int& width, int& height);

}  // namespace gw::detail
