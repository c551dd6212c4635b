// Sprite files read through Assets and rasterised with SDL_image at the sizes they are shown at,
// on the worker pool; textures are made here, on the render thread.
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/detail/render_caches.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/numbers.h"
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

/// Every pixel of `s` (of pixel format `format`) fully covered. The format is passed in, not read
/// from the surface: SDL shares one format record among threads behind a lock of its own.
bool fullyOpaque(SDL_Surface* s, Uint32 format) {
    int bpp = 0;
    Uint32 rmask = 0, gmask = 0, bmask = 0, amask = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rmask, &gmask, &bmask, &amask)) return false;
    if (!amask) return true;
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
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

/// Plain number, optionally in pixels: what SDL_image's rasteriser reads as that many pixels.
bool plainPixels(std::string_view v, float& out) {
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    if (v.empty()) return false;
    const std::optional<float> parsed = parseFloat(v);
    if (!parsed) return false;
    out = *parsed;
    return out > 0.0f && std::isfinite(out);
}

constexpr size_t kVariantsKept = 6;  // scaled or resampled versions of one raster

void release(SpriteRaster& ra) {
    if (ra.tex) SDL_DestroyTexture(ra.tex);
    for (auto& v : ra.scaled)
        if (v.tex) SDL_DestroyTexture(v.tex);
    ra.tex = nullptr;
    ra.scaled.clear();
    ra.resampled.clear();
}

/// Makes room for one more variant: the least recently used goes when there are enough.
template <class V, class Drop> void makeRoom(std::vector<V>& kept, Drop&& drop) {
    if (kept.size() < kVariantsKept) return;
    auto oldest = std::min_element(kept.begin(), kept.end(),
                                   [](const V& a, const V& b) { return a.lastUsed < b.lastUsed; });
    drop(*oldest);
    kept.erase(oldest);
}

}  // namespace

/// Rasterising of one SVG size, shared by the render thread and one worker task. The worker
/// writes the results; the render thread reads them once the task's ticket is done.
struct RasterJob {
    std::shared_ptr<const std::vector<uint8_t>> svg;
    SpriteKey key;  // with the width and format to make
    uint32_t opaqueFormat = 0;  // when set, an opaque result is made in this format instead
    SpriteStore* store = nullptr;
    WorkerPool::Ticket ticket;  // render thread only

    SDL_Surface* surface = nullptr;  // in key.format; freed with the job
    bool opaque = false;
    bool fromStore = false;
    std::string error;

    ~RasterJob() {
        if (surface) SDL_FreeSurface(surface);
    }
    RasterJob() = default;
    RasterJob(const RasterJob&) = delete;
    RasterJob& operator=(const RasterJob&) = delete;

    /// The worker's part.
    void run() {
        if (store) {
            SpriteKey asOpaque = key;
            asOpaque.format = opaqueFormat;
            if (opaqueFormat && (surface = store->read(asOpaque, opaque))) {
                key = asOpaque;
                fromStore = true;
                return;
            }
            if ((surface = store->read(key, opaque))) {
                fromStore = true;
                return;
            }
        }
        SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), int(svg->size()));
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, key.width, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!s) {
            error = SDL_GetError();
            return;
        }
        const Uint32 made = s->format->format;
        opaque = fullyOpaque(s, made);
        if (opaque && opaqueFormat) key.format = opaqueFormat;
        if (made != key.format) {
            // The conversion SDL_CreateTextureFromSurface would make, done here instead, so that
            // the surface is surely in key.format (the 8888 formats convert without loss).
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, key.format, 0);
            SDL_FreeSurface(s);
            s = c;
            if (!s) {
                error = SDL_GetError();
                return;
            }
        }
        surface = s;
    }
};

bool svgDeclaredSize(const std::vector<uint8_t>& svg, int& width, int& height) {
    const std::string_view text(reinterpret_cast<const char*>(svg.data()), svg.size());
    // The root element: the first tag that is not a declaration, a comment or an instruction.
    size_t at = 0;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return false;
        if (text.substr(at, 4) == "<!--") {
            at = text.find("-->", at);
            if (at == std::string_view::npos) return false;
            continue;
        }
        if (text.substr(at, 2) == "<?" || text.substr(at, 2) == "<!") {
            at = text.find('>', at);
            if (at == std::string_view::npos) return false;
            continue;
        }
        break;
    }
    if (text.substr(at, 4) != "<svg" || at + 4 >= text.size() ||
        !(std::isspace(static_cast<unsigned char>(text[at + 4])) || text[at + 4] == '>' || text[at + 4] == '/'))
        return false;
    const size_t close = text.find('>', at);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(at + 4, close - at - 4);
    float w = 0, h = 0;
    int seenW = 0, seenH = 0;
    for (size_t i = 0; i < tag.size();) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') break;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
        const char quote = tag[i++];
        const size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return false;
        const std::string_view value = tag.substr(i, end - i);
        i = end + 1;
        if (name == "width") {
            if (++seenW > 1 || !plainPixels(value, w)) return false;
        } else if (name == "height") {
            if (++seenH > 1 || !plainPixels(value, h)) return false;
        }
    }
    if (seenW != 1 || seenH != 1 || w > 65536.0f || h > 65536.0f) return false;
    width = int(std::ceil(w));
    height = int(std::ceil(h));
    return true;
}

bool svgDecodedSize(const std::vector<uint8_t>& svg, int& width, int& height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return width > 0 && height > 0;
}

SDL_Texture* uploadTexture(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    return tex;
}

SpriteCache::SpriteCache(Engine& engine, SDL_Renderer* r, const Options& options)
    : engine_(engine),
      r_(r),
      maxSide_(options.maxTextureSide),
      format_(SDL_PIXELFORMAT_RGBA32),
      opaqueFormat_(options.opaqueFormat),
      keepPixels_(options.keepPixels) {
    IMG_Init(IMG_INIT_PNG);
    // The format SDL turns SDL_image's RGBA rasters into: the workers convert to it, so that
    // the render thread only copies, and the store keeps pixels ready to copy.
    if (SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(r_, probe)) {
            Uint32 f = 0;
            if (SDL_QueryTexture(t, &f, nullptr, nullptr, nullptr) == 0 && !SDL_ISPIXELFORMAT_FOURCC(f) &&
                SDL_BYTESPERPIXEL(f) == 4 && SDL_ISPIXELFORMAT_ALPHA(f))
                format_ = f;
            SDL_DestroyTexture(t);
        }
        SDL_FreeSurface(probe);
    }
    if (!options.storeFolder.empty()) store_ = std::make_unique<SpriteStore>(options.storeFolder, options.storeBytes);
    pool_ = std::make_unique<WorkerPool>(options.threads);
}

SpriteCache::~SpriteCache() {
    pool_.reset();  // joins the workers; their last writes finish first
    reportStoreErrors();
    for (auto& [path, a] : art_)
        for (auto& ra : a.rasters) release(ra);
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
    int w = 0, h = 0;
    if (a.vector && svgDeclaredSize(*bytes, w, h)) {
        // The declared size is the art's own size: no need to rasterise it just to learn it.
        a.naturalW = float(w);
        a.naturalH = float(h);
    } else {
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
        if (!a.vector) {
            // A bitmap has one size only: it is its own single raster.
            if (SDL_Texture* tex = uploadTexture(r_, natural)) {
                SpriteRaster one;
                one.tex = tex;
                one.opaque = fullyOpaque(natural, natural->format->format);
                a.rasters.push_back(std::move(one));
                ++rasters_;
            } else {
                Log::error("Sprite '" + path + "' cannot be made a texture: " + SDL_GetError());
                a.missing = true;
            }
        }
        SDL_FreeSurface(natural);
    }
    if (a.vector) {
        a.key = spriteKeyOf(bytes->data(), bytes->size());
        a.svg = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    }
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

int SpriteCache::stepFor(const SpriteArt& a, float factor) const {
    if (!a.vector) return 0;
    // Size steps of a quarter octave, rounded up so that art is scaled down, never up.
    const float side = std::max(a.naturalW, a.naturalH);
    factor = std::clamp(factor, 1.0f / side, float(maxSide_) / side);
    int step = int(std::ceil(4.0f * std::log2(factor) - 1e-3f));
    while (step > -64 && std::exp2(float(step) / 4.0f) * side > float(maxSide_)) --step;
    return step;
}

const SpriteRaster* SpriteCache::raster(SpriteArt& a, const std::string& path, int step, uint64_t frame, bool urgent,
                                        WorkerPool::Ticket* pending) {
    if (a.missing) return nullptr;
    if (!a.vector) {
        if (a.rasters.empty()) return nullptr;
        a.rasters[0].lastUsed = frame;
        return &a.rasters[0];
    }
    for (auto& ra : a.rasters) {
        if (ra.step != step) continue;
        ra.lastUsed = frame;
        if (ra.tex) return &ra;
        if (urgent) pool_->promote(ra.job->ticket);
        if (pending) *pending = ra.job->ticket;
        return nullptr;
    }
    auto job = std::make_shared<RasterJob>();
    job->svg = a.svg;
    job->key = a.key;
    job->key.width = step >= kExactStep ? step - kExactStep
                                        : std::max(1, int(std::lround(a.naturalW * std::exp2(float(step) / 4.0f))));
    job->key.format = format_;
    if (step >= kExactStep) job->opaqueFormat = opaqueFormat_;
    job->store = store_.get();
    // The task holds the job alive even if the raster is swept before it runs.
    job->ticket = pool_->submit(urgent ? WorkerPool::Lane::Now : WorkerPool::Lane::Soon, [job] { job->run(); });
    if (pending) *pending = job->ticket;
    SpriteRaster ra;
    ra.step = step;
    ra.lastUsed = frame;
    ra.job = job;
    a.rasters.push_back(std::move(ra));
    pending_.push_back({&a, path, step});
    return nullptr;
}

SDL_Texture* SpriteCache::scaledCopy(const SpriteRaster& ra, int w, int h, uint64_t frame) {
    if (!ra.pixels) return nullptr;
    ra.pixelsUsed = frame;
    for (auto& v : ra.scaled)
        if (v.w == w && v.h == h) {
            v.lastUsed = frame;
            return v.tex;
        }
    SDL_Surface* scaled = scaleLikeSdl(ra.pixels.get(), w, h);
    SDL_Texture* tex = scaled ? SDL_CreateTextureFromSurface(r_, scaled) : nullptr;
    if (scaled) SDL_FreeSurface(scaled);
    Uint32 format = 0;
    if (tex && (SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) != 0 || format != ra.pixels->format->format)) {
        SDL_DestroyTexture(tex);  // converted on the way: no longer what SDL would blend
        tex = nullptr;
    }
    if (!tex) return nullptr;
    makeRoom(ra.scaled, [](SpriteRaster::Scaled& v) { SDL_DestroyTexture(v.tex); });
    ra.scaled.push_back({w, h, tex, frame});
    return tex;
}

const Resampled* SpriteCache::resampled(const SpriteRaster& ra, const TriangleShape& shape, uint64_t frame) {
    if (!ra.pixels) return nullptr;
    ra.pixelsUsed = frame;
    for (auto& v : ra.resampled)
        if (v.shape == shape) {
            v.lastUsed = frame;
            return v.layers.empty() ? nullptr : &v;
        }
    Resampled made;
    if (!resample(ra.pixels.get(), shape, made)) made.layers.clear();  // kept empty: left to SDL
    made.lastUsed = frame;
    makeRoom(ra.resampled, [](Resampled&) {});
    ra.resampled.push_back(std::move(made));
    return ra.resampled.back().layers.empty() ? nullptr : &ra.resampled.back();
}

bool SpriteCache::wait(std::span<const WorkerPool::Ticket> tickets, std::chrono::milliseconds timeout) {
    return pool_->waitFor(tickets, timeout);
}

size_t SpriteCache::doneCount(std::span<const WorkerPool::Ticket> tickets) const {
    return size_t(std::count_if(tickets.begin(), tickets.end(), [&](const auto& t) { return pool_->done(t); }));
}

void SpriteCache::finish(std::span<const WorkerPool::Ticket> needed, std::chrono::microseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    bool made = false;
    std::erase_if(pending_, [&](const Pending& p) {
        auto it = std::find_if(p.art->rasters.begin(), p.art->rasters.end(),
                               [&](const SpriteRaster& ra) { return ra.step == p.step && !ra.tex; });
        if (it == p.art->rasters.end() || !it->job) return true;  // swept meanwhile
        const std::shared_ptr<RasterJob> job = it->job;
        if (!pool_->done(job->ticket)) return false;
        const bool isNeeded = std::find(needed.begin(), needed.end(), job->ticket) != needed.end();
        if (!isNeeded && made && std::chrono::steady_clock::now() - start > budget) return false;
        made = true;
        SDL_Texture* tex = job->surface ? uploadTexture(r_, job->surface) : nullptr;
        if (!tex) {
            std::string why = job->surface ? SDL_GetError() : job->error;
            if (why.empty()) why = pool_->error(job->ticket);
            if (why.empty()) why = "no reason given";
            Log::error("Sprite '" + p.path + "' cannot be rasterised at " + std::to_string(job->key.width) +
                       " px: " + why);
            p.art->missing = true;
            p.art->rasters.erase(it);
            return true;
        }
        ++rasters_;
        it->tex = tex;
        it->opaque = job->opaque;
        it->job.reset();
        std::shared_ptr<SDL_Surface> pixels(job->surface, SDL_FreeSurface);
        job->surface = nullptr;
        if (keepPixels_) {
            it->pixels = pixels;
            it->pixelsUsed = it->lastUsed;
        }
        if (job->fromStore) {
            ++storeHits_;
        } else if (store_ && written_.insert(job->key).second) {
            // Kept for the next start, off the render thread; the task lets go of the pixels.
            SpriteStore* store = store_.get();
            pool_->submit(WorkerPool::Lane::Later,
                          [job, store, pixels] { store->write(job->key, pixels.get(), job->opaque); });
        }
        return true;
    });
}

void SpriteCache::reportStoreErrors() {
    if (!store_) return;
    if (std::string e = store_->takeReadProblem(); !e.empty())
        Log::warning("Sprite cache entry dropped (" + e + "); it is rasterised again");
    if (storeErrorShown_) return;
    if (std::string e = store_->takeWriteError(); !e.empty()) {
        storeErrorShown_ = true;
        Log::warning("Sprite cache not written (" + e + "); sprites are rasterised again at the next start");
    }
}

void SpriteCache::sweep(uint64_t frame) {
    reportStoreErrors();
    for (auto& [path, a] : art_) {
        if (!a.vector) continue;
        std::erase_if(a.rasters, [&](SpriteRaster& ra) {
            if (ra.lastUsed + kKeepFrames >= frame) {
                std::erase_if(ra.scaled, [&](SpriteRaster::Scaled& v) {
                    if (v.lastUsed + kKeepFrames >= frame) return false;
                    SDL_DestroyTexture(v.tex);
                    return true;
                });
                std::erase_if(ra.resampled, [&](const Resampled& v) { return v.lastUsed + kKeepFrames < frame; });
                // Pixels nothing was made of for a while (a sprite copied at its own size, or not
                // drawn) are let go; should they be wanted again, SDL scales the sprite itself.
                if (ra.pixels && ra.pixelsUsed + kKeepFrames < frame) ra.pixels.reset();
                return false;
            }
            release(ra);
            if (ra.job) pool_->cancel(ra.job->ticket);  // no longer wanted: not rasterised at all if not begun
            return true;
        });
    }
}

}  // namespace gw::detail
