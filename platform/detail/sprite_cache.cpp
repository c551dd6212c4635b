// Sprite files read through Assets and rasterised with SDL_image at the sizes they are shown at.
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/detail/render_caches.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace gw::detail {
namespace {

constexpr uint64_t kKeepFrames = 600;  // a size unused this long is dropped

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

bool fullyOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

SDL_Texture* uploadTexture(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    return tex;
}

SpriteCache::SpriteCache(Engine& engine, SDL_Renderer* r, int maxTextureSide)
    : engine_(engine), r_(r), maxSide_(maxTextureSide) {
    IMG_Init(IMG_INIT_PNG);
}

SpriteCache::~SpriteCache() {
    for (auto& [path, a] : art_)
        for (auto& ra : a.rasters) SDL_DestroyTexture(ra.tex);
}

SpriteArt& SpriteCache::art(const std::string& path) {
    auto found = art_.find(std::string_view(path));
    if (found != art_.end()) return found->second;
    SpriteArt& a = art_[path];
    const std::string rel = "sprites/" + path;
    auto bytes = engine_.assets().readBytes(rel);
    if (!bytes || bytes->empty()) {
        Log::error("Sprite '" + path + "' not found in " + engine_.assets().fullPath(rel) + "; it is not drawn");
        a.missing = true;
        return a;
    }
    a.vector = endsWithNoCase(path, ".svg");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    SDL_Surface* natural = a.vector ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!natural || natural->w < 1 || natural->h < 1) {
        Log::error("Sprite '" + path + "' cannot be read (" + IMG_GetError() + "); it is not drawn");
        if (natural) SDL_FreeSurface(natural);
        a.missing = true;
        return a;
    }
    a.naturalW = float(natural->w);
    a.naturalH = float(natural->h);
    if (a.vector) {
        a.bytes = std::move(*bytes);
    } else if (SDL_Texture* tex = uploadTexture(r_, natural)) {
        // A bitmap has one size only: it is its own single raster.
        a.rasters.push_back({0, tex, fullyOpaque(natural), 0});
        ++rasters_;
    } else {
        Log::error("Sprite '" + path + "' cannot be made a texture: " + SDL_GetError());
        a.missing = true;
    }
    SDL_FreeSurface(natural);
    readInfo(path, a);
    return a;
}

void SpriteCache::readInfo(const std::string& path, SpriteArt& a) {
    if (!infoRead_) {
        infoRead_ = true;
        std::string error;
        if (engine_.assets().exists("sprites/sprites.json")) {
            info_ = engine_.assets().json("sprites/sprites.json", error);
            if (!info_) Log::error(error + "; sprites use their default pivots");
        }
    }
    if (!info_ || !info_->is_object()) return;
    SpriteInfo info;
    std::vector<std::string> errors;
    readSpriteInfo(*info_, path, info, errors);
    for (const std::string& e : errors) Log::error(e + "; the default is used");
    a.pivot = info.pivot;
    a.pixelsPerUnit = info.pixelsPerUnit;
}

const SpriteRaster* SpriteCache::raster(SpriteArt& a, const std::string& path, float factor, uint64_t frame) {
    if (a.missing) return nullptr;
    if (!a.vector) {
        if (a.rasters.empty()) return nullptr;
        a.rasters[0].lastUsed = frame;
        return &a.rasters[0];
    }
    // Size steps of a quarter octave, rounded up so that art is scaled down, never up.
    const float side = std::max(a.naturalW, a.naturalH);
    factor = std::clamp(factor, 1.0f / side, float(maxSide_) / side);
    int step = int(std::ceil(4.0f * std::log2(factor) - 1e-3f));
    while (step > -64 && std::exp2(float(step) / 4.0f) * side > float(maxSide_)) --step;
    for (auto& ra : a.rasters) {
        if (ra.step == step) {
            ra.lastUsed = frame;
            return &ra;
        }
    }
    const int tw = std::max(1, int(std::lround(a.naturalW * std::exp2(float(step) / 4.0f))));
    SDL_RWops* rw = SDL_RWFromConstMem(a.bytes.data(), int(a.bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, tw, 0);
    SDL_RWclose(rw);
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (s) {
        tex = uploadTexture(r_, s);
        opaque = fullyOpaque(s);
        SDL_FreeSurface(s);
    }
    if (!tex) {
        Log::error("Sprite '" + path + "' cannot be rasterised at " + std::to_string(tw) + " px: " + SDL_GetError());
        a.missing = true;
        return nullptr;
    }
    ++rasters_;
    a.rasters.push_back({step, tex, opaque, frame});
    return &a.rasters.back();
}

void SpriteCache::sweep(uint64_t frame) {
    for (auto& [path, a] : art_) {
        if (!a.vector) continue;
        std::erase_if(a.rasters, [frame](const SpriteRaster& ra) {
            if (ra.lastUsed + kKeepFrames >= frame) return false;
            SDL_DestroyTexture(ra.tex);
            return true;
        });
    }
}

}  // namespace gw::detail
