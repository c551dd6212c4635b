// iconrender: writes the game's icon as PNG files of the given sizes, through the game's own
// SVG rasteriser (the installed icon theme's pictures are made at build time from our art).
//   iconrender ICON.svg OUTDIR SIZE...   ->  OUTDIR/SIZExSIZE.png
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/icon.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: iconrender ICON.svg OUTDIR SIZE...\n", stderr);
        return 64;
    }
    const std::string svg = argv[1], out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        int side = 0;
        auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), side);
        if (ec != std::errc() || p != a.data() + a.size()) {
            std::fprintf(stderr, "iconrender: '%s' is not a size in pixels\n", a.c_str());
            return 64;
        }
        std::string err;
        const std::string png = out + "/" + a + "x" + a + ".png";
        if (!gw::writeSvgAsPng(svg, side, png, err)) {
            std::fprintf(stderr, "iconrender: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
