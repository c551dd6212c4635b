#pragma once
// Texture caches of the drawing system (platform/render.cpp): sprites rasterised per size
// step, and text labels rendered per content and size. Not for game code.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/detail/soft_draw.h"
#include "platform/detail/sprite_store.h"
#include "platform/detail/svg_size.h"
#include "platform/detail/worker_pool.h"
#include "platform/math.h"

namespace gw {
class Engine;
class Text;
}  // namespace gw

namespace gw::detail {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

/// Makes a blended, smoothly scaled texture of a surface; null on failure.
SDL_Texture* uploadTexture(SDL_Renderer* r, SDL_Surface* s);

struct RasterJob;

/// One sprite file rasterised at one size.
struct SpriteRaster {
    int step = 0;  // size step: rasterised at 2^(step/4) of the art's own size (or an exact width)
    SDL_Texture* tex = nullptr;  // null while `job` runs
    bool opaque = false;         // every pixel fully covered: may be drawn without blending
    uint64_t lastUsed = 0;
    std::shared_ptr<RasterJob> job;  // the rasterising under way, until its texture is made
    // Software renderer only: the texture's pixels, and what SDL would make of them each frame
    // at the sizes the raster is shown at (soft_draw.h), made once.
    mutable std::shared_ptr<SDL_Surface> pixels;  // let go of where nothing is made of them
    mutable uint64_t pixelsUsed = 0;               // last frame something was made of them
    struct Scaled {
        int w = 0, h = 0;
        SDL_Texture* tex = nullptr;
        uint64_t lastUsed = 0;
    };
    mutable std::vector<Scaled> scaled;
    mutable std::vector<Resampled> resampled;
};

/// A sprite file as the drawing system knows it.
struct SpriteArt {
    bool missing = false;
    bool vector = false;
    std::shared_ptr<const std::vector<uint8_t>> svg;  // SVG source, kept to rasterise other sizes
    SpriteKey key;                                    // its content hash (width and format unset)
    float naturalW = 0, naturalH = 0;                 // pixels at the art's own size
    Vec2 pivot{0.5f, 0.5f};                           // normalised, origin bottom-left (data/sprites/sprites.json)
    float pixelsPerUnit = 100.0f;
    std::vector<SpriteRaster> rasters;
};

/// Sprite files from data/sprites/ (SVG, or PNG at its one size), read once and rasterised at
/// the sizes they are shown at, in steps of a quarter octave. SVG sizes are rasterised by the
/// worker pool (or read from the per-user store); their textures are made on the render thread.
class SpriteCache {
public:
    struct Options {
        int maxTextureSide = 4096;
        int threads = 0;        // rasterising threads; 0: one per core, 1: the render thread alone
        std::string storeFolder;  // the persistent store; empty: none
        uint64_t storeBytes = SpriteStore::kDefaultBound;
        // The picture's own pixel format, for art rasterised at its exact size on screen: when
        // opaque, it is made in this format, so that drawing it copies rows without converting.
        uint32_t opaqueFormat = 0;
        bool keepPixels = false;  // software renderer: rasters keep their pixels (see SpriteRaster)
    };
    SpriteCache(Engine& engine, SDL_Renderer* r, const Options& options);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The sprite, read on first use; `missing` (logged once) when it cannot be read.
    SpriteArt& art(const std::string& path);
    /// The size step that draws `art` at `factor` times its own pixel size.
    int stepFor(const SpriteArt& art, float factor) const;
    /// Steps from this one up stand for an exact width in pixels (the step less this): art that
    /// fills the picture is rasterised at its size on screen, so that it is copied, not scaled.
    static constexpr int kExactStep = 1 << 16;
    int exactStep(const SpriteArt& art, int widthPx) const {
        return art.vector && widthPx > 0 && widthPx <= maxSide_ ? kExactStep + widthPx : -1;
    }
    /// The ready raster of `art` at `step` (marked used), or null: then, unless the art is
    /// missing, its rasterising is started (or hurried from the Soon lane when `urgent`), and
    /// `pending` (if given) receives the ticket to wait for.
    const SpriteRaster* raster(SpriteArt& art, const std::string& path, int step, uint64_t frame, bool urgent,
                               WorkerPool::Ticket* pending);
    /// Waits for tickets from `raster`; true when all are done.
    bool wait(std::span<const WorkerPool::Ticket> tickets, std::chrono::milliseconds timeout);
    size_t doneCount(std::span<const WorkerPool::Ticket> tickets) const;
    /// Makes the textures of finished rasterising; stops after `budget` once it has made one,
    /// except for rasters whose tickets are in `needed`, which are always made.
    void finish(std::span<const WorkerPool::Ticket> needed, std::chrono::microseconds budget);
    /// Software renderer: the raster scaled to w x h as SDL scales it before blending, kept
    /// with it; null when it has no pixels kept or the scaling fails.
    SDL_Texture* scaledCopy(const SpriteRaster& ra, int w, int h, uint64_t frame);
    /// Software renderer: the raster resampled for two triangles of `shape`, kept with it; null
    /// when it has no pixels kept or SDL would sample outside it.
    const Resampled* resampled(const SpriteRaster& ra, const TriangleShape& shape, uint64_t frame);
    /// Rasterises sizes wanted soon (a coming scene's) for up to `budget` when there is no
    /// worker thread to do it in the background; how many were done.
    int ahead(std::chrono::microseconds budget) { return pool_->runAhead(budget); }
    /// Rasterising started and not yet turned into a texture.
    size_t pendingCount() const { return pending_.size(); }
    /// Drops sizes not used for a while (an animation that ended, a sprite gone).
    void sweep(uint64_t frame);
    uint64_t rasterCount() const { return rasters_; }
    uint64_t storeHits() const { return storeHits_; }
    uint32_t pixelFormat() const { return format_; }

private:
    void readInfo(const std::string& path, SpriteArt& art);
    void reportStoreErrors();  // once: a store that cannot be written stays so

    Engine& engine_;
    SDL_Renderer* r_;
    int maxSide_;
    uint32_t format_;  // the texture format SDL makes of an RGBA surface: rasters are made in it
    uint32_t opaqueFormat_;
    bool keepPixels_;
    StringMap<SpriteArt> art_;
    const nlohmann::json* info_ = nullptr;  // data/sprites/sprites.json, kept by Assets
    bool infoRead_ = false;
    uint64_t rasters_ = 0;
    uint64_t storeHits_ = 0;
    struct Pending {
        SpriteArt* art;  // art_ never drops an entry, and its nodes stay put
        std::string path;
        int step;
    };
    std::vector<Pending> pending_;
    struct KeyHash {
        size_t operator()(const SpriteKey& k) const { return size_t(k.hashLo ^ (k.hashHi * 31) ^ uint64_t(k.width)); }
    };
    std::unordered_set<SpriteKey, KeyHash> written_;  // entries written this run: once each
    bool storeErrorShown_ = false;
    std::unique_ptr<SpriteStore> store_;  // declared before the pool: its last writes use it
    std::unique_ptr<WorkerPool> pool_;
};

/// A text label rendered white (tinted when drawn), with its outline if it has one.
struct TextRaster {
    SDL_Texture* tex = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0, ow = 0, oh = 0;
    float lineHeightPx = 1;  // TTF_FontHeight of the font used
    int align = TTF_WRAPPED_ALIGN_CENTER;
    uint64_t lastUsed = 0;
};

/// Fonts (data/fonts/*.ttf) and rendered labels, keyed by font, size,
/// outline, alignment and text; colour is a tint, so fades cost nothing.
class TextCache {
public:
    TextCache(Engine& engine, SDL_Renderer* r);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when SDL_ttf could not start (logged): no text is drawn.
    bool available() const { return ttf_; }
    /// The label rendered for a line height of `px` screen pixels; null when it cannot be.
    const TextRaster* get(const Text& t, float px, uint64_t frame);
    /// The size, in world units before the object's scale, of `t` drawn at a line height of `px`
    /// pixels: the label's texture (or its outline's, when larger) as `get` makes it. False, with
    /// 0 x 0, when it would not be drawn.
    bool measure(const Text& t, float px, float& w, float& h);
    void sweep(uint64_t frame);
    uint64_t renderCount() const { return renders_; }

private:
    struct Face {
        std::vector<uint8_t> bytes;                         // a font from data/fonts/
        float heightPerPoint = 1.2f;                        // TTF_FontHeight at size p is about p * heightPerPoint
        std::vector<std::pair<uint32_t, TTF_Font*>> sized;  // key: point size << 8 | outline
    };
    Face* face(const std::string& name, bool bold);
    TTF_Font* sized(Face& f, int pt, int outline);
    struct Pick {
        Face* face = nullptr;
        int pt = 0, outlinePx = 0, align = 0;
    };
    /// The face, point size, outline and alignment a label is rendered with at `px`.
    bool pick(const Text& t, float px, Pick& out);

    Engine& engine_;
    SDL_Renderer* r_;
    bool ttf_ = false;
    StringMap<std::unique_ptr<Face>> faces_;  // key: name + bold flag; null when none was found
    StringMap<TextRaster> texts_;
    std::string key_;
    uint64_t renders_ = 0;
};

}  // namespace gw::detail
