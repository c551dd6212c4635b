/*
 * Turns an SVG into pixels with SDL_image and, for writeSvgAsPng, goes on to a PNG file: load the
 * bytes, rasterise them at the wanted side, save, free. Failures come back as a null surface, or
 * as false with `error` set.
 */
#include "platform/icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/detail/icon.h"

namespace gw {

namespace detail {
SDL_Surface* rasteriseIcon(const void* svg, size_t size, int side) {
    // SDL_RWFromConstMem takes the size as an int, so a longer buffer is refused before the cast
    // could turn it negative.
    if (!svg || size == 0 || side < 1 || size > size_t(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(svg, int(size));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, side, side);
    SDL_RWclose(rw);
    return s;
}
}  // namespace detail

bool writeSvgAsPng(const std::string& svgFile, int side, const std::string& pngFile, std::string& error) {
    if (side < 1 || side > 4096) {
        error = "icon size " + std::to_string(side) + " is out of range (1 to 4096 pixels)";
        return false;
    }
    size_t size = 0;
    void* bytes = SDL_LoadFile(svgFile.c_str(), &size);
    if (!bytes) {
        error = "cannot read " + svgFile + ": " + SDL_GetError();
        return false;
    }
    SDL_Surface* s = detail::rasteriseIcon(bytes, size, side);
    SDL_free(bytes);
    if (!s) {
        error = "cannot rasterise " + svgFile + ": " + IMG_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, pngFile.c_str()) == 0;
    if (!ok) error = "cannot write " + pngFile + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace gw
