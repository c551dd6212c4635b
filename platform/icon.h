#pragma once
// The game's icon: a square SVG of our own art, rasterised by the same SVG rasteriser as the
// sprites, for the window and for the PNG icons that an installed game ships.
#include <string>

namespace gw {

/// Data-relative path of the icon's art.
inline constexpr const char* kIconSprite = "sprites/ui/icon.svg";

/// Rasterises the SVG file `svgFile` into a `side` x `side` PNG file (the art is scaled to the
/// side, keeping its proportions). False with `error` set when the SVG cannot be read or the PNG
/// cannot be written.
bool writeSvgAsPng(const std::string& svgFile, int side, const std::string& pngFile, std::string& error);

}  // namespace gw
