#include "platform/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define GW_HAVE_FONTCONFIG 1
#endif

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace gw {
namespace {

constexpr float kDefaultPixelsPerUnit = 100.0f;
constexpr int kMaxRasterSide = 4096;         // largest texture we rasterise a sprite into
constexpr int kMaxTextPx = 512;              // largest line height we render text at
constexpr uint64_t kSpriteKeepFrames = 600;  // an unused sprite size is dropped after this
constexpr uint64_t kTextKeepFrames = 300;    // an unused text texture is dropped after this
constexpr uint64_t kSweepEvery = 60;
constexpr const char* kDefaultFont = "DejaVu Sans";

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

bool endsWith(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char a = char(std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])));
        if (a != suffix[i]) return false;
    }
    return true;
}

struct Raster {
    int step = 0;  // size step: rasterised at 2^(step/4) of the natural size
    SDL_Texture* tex = nullptr;
    bool opaque = false;  // every pixel fully covered: drawn without blending when untinted
    uint64_t lastUsed = 0;
};

struct SpriteEntry {
    bool missing = false;
    bool vector = false;
    std::vector<uint8_t> bytes;        // SVG source, kept to rasterise other sizes
    float naturalW = 0, naturalH = 0;  // pixels at the art's own size
    Vec2 pivot{0.5f, 0.5f};            // normalised, origin bottom-left
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    std::vector<Raster> rasters;
};

struct FontFace {
    std::string file;                                   // system font file, or empty when `bytes` holds the font
    std::vector<uint8_t> bytes;                         // a font from data/fonts/
    float heightPerPoint = 1.2f;                        // TTF_FontHeight at size p is about p * heightPerPoint
    std::vector<std::pair<uint32_t, TTF_Font*>> sized;  // key: point size << 8 | outline
};

struct TextRaster {
    SDL_Texture* tex = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0, ow = 0, oh = 0;
    float lineHeightPx = 1;  // TTF_FontHeight of the font used
    uint64_t lastUsed = 0;
};

struct DrawItem {
    int group;  // 0 world, 1 under a canvas
    int canvasOrder;
    float z;
    int order;
    uint32_t seq;  // creation order of the object, then component order
    Component* comp;
    bool text;
    Affine2 m;
};

struct ScreenMap {
    float ox, oy, xx, xy, yx, yy;  // screen = o + x * wx + y * wy
    SDL_FPoint apply(Vec3 w) const { return {ox + xx * w.x + yx * w.y, oy + xy * w.x + yy * w.y}; }
};

}  // namespace

struct Renderer::Impl {
    Engine& engine;
    RenderOptions opt;
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Surface* surface = nullptr;  // off-screen target
    bool videoInit = false, ttfInit = false;
    bool isFullscreen = false;
    int w = 0, h = 0;    // drawing size in pixels
    int lw = 0, lh = 0;  // engine.screen: window points, the pointer's coordinates
    float density = 1;   // pixels per point (2 on many high-density screens)
    int maxTexture = kMaxRasterSide;
    Stats stats;

    StringMap<SpriteEntry> sprites;
    StringMap<std::unique_ptr<FontFace>> fonts;  // key: name + bold flag; null when missing
    StringMap<TextRaster> texts;
    std::vector<DrawItem> items;
    std::string keyBuf;
    const nlohmann::json* spriteInfo = nullptr;
    bool spriteInfoRead = false;
    bool screenshotTaken = false;

    explicit Impl(Engine& e, RenderOptions o) : engine(e), opt(std::move(o)) {}
    ~Impl();

    void updateSize();
    void drawFrame();
    void collect();
    /// Each returns whether something reached the picture.
    bool drawSprite(const DrawItem& it, const SpriteRenderer& s, const ScreenMap& sm, const SDL_Rect& clip);
    bool drawText(const DrawItem& it, const Text& t, const ScreenMap& sm, const SDL_Rect& clip);
    SpriteEntry& sprite(const std::string& path);
    const Raster* raster(SpriteEntry& e, const std::string& path, float factor);
    FontFace* font(const std::string& name, bool bold);
    TTF_Font* sizedFont(FontFace& f, int pt, int outline);
    void sweep();
    bool savePng(const std::string& path, std::string& error);
    SDL_Texture* upload(SDL_Surface* s);

    // Quads in a row with the same texture and blending go to SDL as one call.
    SDL_Texture* batchTex = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> batchVerts;
    std::vector<int> batchIdx;
    /// Queues a textured quad; corners in order top-left, top-right, bottom-right, bottom-left.
    void quad(SDL_Texture* tex, SDL_BlendMode blend, const SDL_FPoint (&p)[4], SDL_Color c, bool flipX, bool flipY);
    void flush();
};

namespace {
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

namespace {

bool quadVisible(const SDL_FPoint (&p)[4], const SDL_Rect& clip) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return x1 >= float(clip.x) && x0 <= float(clip.x + clip.w) && y1 >= float(clip.y) && y0 <= float(clip.y + clip.h);
}

float dist(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void Renderer::Impl::quad(SDL_Texture* tex, SDL_BlendMode blend, const SDL_FPoint (&p)[4], SDL_Color c, bool flipX,
                          bool flipY) {
    if (tex != batchTex || blend != batchBlend) {
        flush();
        batchTex = tex;
        batchBlend = blend;
    }
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const int base = int(batchVerts.size());
    batchVerts.push_back({p[0], c, {u0, v0}});
    batchVerts.push_back({p[1], c, {u1, v0}});
    batchVerts.push_back({p[2], c, {u1, v1}});
    batchVerts.push_back({p[3], c, {u0, v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) batchIdx.push_back(base + k);
}

void Renderer::Impl::flush() {
    if (!batchVerts.empty()) {
        SDL_SetTextureBlendMode(batchTex, batchBlend);
        SDL_RenderGeometry(r, batchTex, batchVerts.data(), int(batchVerts.size()), batchIdx.data(),
                           int(batchIdx.size()));
    }
    batchVerts.clear();
    batchIdx.clear();
    batchTex = nullptr;
}

Renderer::Impl::~Impl() {
    for (auto& [k, e] : sprites)
        for (auto& ra : e.rasters) SDL_DestroyTexture(ra.tex);
    for (auto& [k, t] : texts) {
        SDL_DestroyTexture(t.tex);
        if (t.outline) SDL_DestroyTexture(t.outline);
    }
    for (auto& [k, f] : fonts)
        if (f)
            for (auto& [key, font] : f->sized) TTF_CloseFont(font);
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ttfInit) TTF_Quit();
    if (videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user also releases what SDL keeps outside its subsystems (its D-Bus link).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

std::unique_ptr<Renderer> Renderer::create(Engine& engine, const RenderOptions& options, std::string& error) {
    auto impl = std::make_unique<Impl>(engine, options);
    Impl& m = *impl;
    if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384) {
        error = "drawing size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is out of range (1 to 16384 pixels each way)";
        return nullptr;
    }
    if (options.mode == RenderOptions::Mode::Window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window (no display?): ") + SDL_GetError();
            return nullptr;
        }
        m.videoInit = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m.window = SDL_CreateWindow("Gatewarden", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                    options.height, flags);
        if (!m.window) {
            error = std::string("cannot open a window (no display?): ") + SDL_GetError();
            return nullptr;
        }
        m.isFullscreen = options.fullscreen;
        m.r = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m.r) {
            Log::warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
            m.r = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        }
    } else {
        m.surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m.surface) {
            error = std::string("cannot make the off-screen surface: ") + SDL_GetError();
            return nullptr;
        }
        m.r = SDL_CreateSoftwareRenderer(m.surface);
    }
    if (!m.r) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m.r, &info) == 0) {
        if (info.max_texture_width > 0)
            m.maxTexture = std::min({kMaxRasterSide, info.max_texture_width, info.max_texture_height});
        if (m.window) Log::info(std::string("Drawing with SDL's ") + info.name + " renderer");
    }
    SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
    if (TTF_Init() != 0) {
        Log::error(std::string("Text drawing unavailable: ") + TTF_GetError());
    } else {
        m.ttfInit = true;
    }
    IMG_Init(IMG_INIT_PNG);
    m.updateSize();
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

int Renderer::width() const { return impl_->w; }
int Renderer::height() const { return impl_->h; }
bool Renderer::fullscreen() const { return impl_->isFullscreen; }
const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

void Renderer::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (!m.window || on == m.isFullscreen) return;
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    m.isFullscreen = on;
    m.updateSize();
}

void Renderer::Impl::updateSize() {
    int ow = opt.width, oh = opt.height, pw = opt.width, ph = opt.height;
    if (window) {
        SDL_GetWindowSize(window, &pw, &ph);
        if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0) ow = pw, oh = ph;
    }
    w = std::max(1, ow);
    h = std::max(1, oh);
    lw = std::max(1, pw);
    lh = std::max(1, ph);
    // The scene is laid out in points, as the pointer reports them; a high-density screen
    // draws it through a render scale, and art is rasterised at the density it is shown at.
    const float d = float(w) / float(lw);
    if (d != density) {
        density = d;
        SDL_RenderSetScale(r, d, float(h) / float(lh));
    }
    engine.screen.width = lw;
    engine.screen.height = lh;
}

void Renderer::render(Engine& engine) {
    Impl& m = *impl_;
    if (m.window && engine.input().getKeyDown("F11")) setFullscreen(!m.isFullscreen);
    m.updateSize();
    ++m.stats.frames;
    m.drawFrame();
    if (!m.opt.screenshotPath.empty() && m.opt.screenshotFrame != 0 && !m.screenshotTaken &&
        engine.frameCount() >= m.opt.screenshotFrame) {
        m.screenshotTaken = true;
        std::string error;
        if (m.savePng(m.opt.screenshotPath, error)) {
            Log::info("Screenshot written to " + m.opt.screenshotPath);
        } else {
            Log::error(error);
        }
    }
    SDL_RenderPresent(m.r);
    if (m.stats.frames % kSweepEvery == 0) m.sweep();
}

bool Renderer::saveScreenshot(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    // A window's picture is gone once presented, so draw the scene again first.
    if (m.window) m.drawFrame();
    return m.savePng(path, error);
}

bool Renderer::Impl::savePng(const std::string& path, std::string& error) {
    SDL_RenderFlush(r);
    SDL_Surface* shot = surface;
    if (!shot) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot || SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
            error = std::string("cannot read the picture back: ") + SDL_GetError();
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
    }
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) error = "cannot write screenshot " + path + ": " + IMG_GetError();
    if (shot != surface) SDL_FreeSurface(shot);
    return ok;
}

Color Renderer::readPixel(int x, int y) const {
    const Impl& m = *impl_;
    if (x < 0 || y < 0 || x >= m.w || y >= m.h) return {0, 0, 0, 1};
    SDL_RenderFlush(m.r);
    Uint32 p = 0;
    if (m.surface) {
        p = static_cast<const Uint32*>(m.surface->pixels)[y * (m.surface->pitch / 4) + x];
    } else {
        SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(m.r, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    }
    return {float((p >> 16) & 0xff) / 255.0f, float((p >> 8) & 0xff) / 255.0f, float(p & 0xff) / 255.0f, 1.0f};
}

// ---- one frame ----

void Renderer::Impl::drawFrame() {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    Camera* cam = engine.mainCamera();
    if (!cam) {
        stats.drawn = 0;
        return;  // nothing to look through: a black picture
    }
    const Screen& screen = engine.screen;
    const Rect pr = cam->pixelRect(screen);
    const int x0 = int(std::lround(pr.x)), y0 = int(std::lround(pr.y));
    SDL_Rect vp{x0, y0, int(std::lround(pr.x + pr.w)) - x0, int(std::lround(pr.y + pr.h)) - y0};
    const SDL_Rect whole{0, 0, lw, lh};
    if (!SDL_IntersectRect(&vp, &whole, &vp)) {
        stats.drawn = 0;
        return;
    }
    const SDL_Color bg = toSdl(cam->backgroundColor);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(r, &vp);
    SDL_RenderSetClipRect(r, &vp);

    // The camera's world-to-screen map, taken from the camera itself so both always agree.
    const Vec2 o = cam->worldToScreen({0, 0, 0}, screen);
    const Vec2 ex = cam->worldToScreen({1, 0, 0}, screen) - o;
    const Vec2 ey = cam->worldToScreen({0, 1, 0}, screen) - o;
    const ScreenMap sm{o.x, o.y, ex.x, ex.y, ey.x, ey.y};

    collect();
    uint64_t drawn = 0;
    for (const DrawItem& it : items) {
        drawn += it.text ? drawText(it, static_cast<const Text&>(*it.comp), sm, vp)
                         : drawSprite(it, static_cast<const SpriteRenderer&>(*it.comp), sm, vp);
    }
    flush();
    stats.drawn = drawn;
    SDL_RenderSetClipRect(r, nullptr);
}

void Renderer::Impl::collect() {
    items.clear();
    uint32_t seq = 0;
    for (ObjectRef ref : engine.allObjects()) {
        GameObject* go = ref.get();
        if (!go || go->destroying() || !go->activeInHierarchy()) continue;
        bool checked = false, visible = false;
        int group = 0, canvasOrder = 0;
        Affine2 m;
        for (const auto& c : go->components()) {
            ++seq;
            if (!c->enabled()) continue;
            auto* s = dynamic_cast<SpriteRenderer*>(c.get());
            auto* t = s ? nullptr : dynamic_cast<Text*>(c.get());
            if (!s && !t) continue;
            if (s && s->sprite.empty()) continue;
            if (t && t->text.empty()) continue;
            if (!checked) {
                checked = true;
                visible = !hiddenByCanvas(*go);
                if (visible) {
                    for (const GameObject* p = go; p; p = p->transform.parent()) {
                        if (const Canvas* cv = p->getComponent<Canvas>()) {
                            group = 1;
                            canvasOrder = cv->sortingOrder;
                            break;
                        }
                    }
                    m = go->transform.worldMatrix();
                }
            }
            if (!visible) break;
            items.push_back(
                {group, canvasOrder, m.tz, s ? s->sortingOrder : t->sortingOrder, seq, c.get(), t != nullptr, m});
        }
        seq += 8;
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
        if (a.z != b.z) return a.z > b.z;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
}

bool Renderer::Impl::drawSprite(const DrawItem& it, const SpriteRenderer& s, const ScreenMap& sm,
                                const SDL_Rect& clip) {
    SpriteEntry& e = sprite(s.sprite.path);
    if (e.missing) return false;
    const float wu = e.naturalW / e.pixelsPerUnit, hu = e.naturalH / e.pixelsPerUnit;
    const float lx0 = -e.pivot.x * wu, lx1 = lx0 + wu;
    const float ly0 = -e.pivot.y * hu, ly1 = ly0 + hu;
    const SDL_FPoint p[4] = {sm.apply(it.m.apply({lx0, ly1, 0})), sm.apply(it.m.apply({lx1, ly1, 0})),
                             sm.apply(it.m.apply({lx1, ly0, 0})), sm.apply(it.m.apply({lx0, ly0, 0}))};
    if (!quadVisible(p, clip)) return false;
    const float factor = density * std::max(dist(p[0], p[1]) / e.naturalW, dist(p[0], p[3]) / e.naturalH);
    if (!(factor > 0.0f)) return false;
    const Raster* ra = raster(e, s.sprite.path, factor);
    if (!ra) return false;
    const SDL_Color c = toSdl(s.color);
    // Blending costs the software renderer most of its time; opaque art drawn untinted skips it.
    quad(ra->tex, ra->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, p, c, s.flipX, s.flipY);
    return true;
}

bool Renderer::Impl::drawText(const DrawItem& it, const Text& t, const ScreenMap& sm, const SDL_Rect& clip) {
    if (!ttfInit || !(t.fontSize > 0.0f)) return false;
    // Line height on screen, from the label's own vertical axis.
    const float vx = sm.xx * it.m.c + sm.yx * it.m.d, vy = sm.xy * it.m.c + sm.yy * it.m.d;
    const float px = density * t.fontSize * std::hypot(vx, vy);
    if (px < 2.0f) return false;
    FontFace* face = font(t.font, t.bold);
    if (!face) return false;
    // Sizes step by about 9% above 24 px so that a label scaled by an animation is
    // rendered a few times, not once a frame.
    int sizePx = int(std::lround(std::min(px, float(kMaxTextPx))));
    if (sizePx > 24) sizePx = int(std::lround(std::exp2(std::ceil(8.0f * std::log2(float(sizePx)) - 1e-3f) / 8.0f)));
    const int pt = std::max(1, int(std::lround(float(sizePx) / face->heightPerPoint)));
    const int outlinePx = t.outline.a > 0.0f ? std::max(1, int(std::lround(float(sizePx) / 14.0f))) : 0;
    const int align = t.alignment == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                      : t.alignment == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER;

    keyBuf.clear();
    keyBuf += t.font;
    keyBuf += t.bold ? "|b|" : "|r|";
    keyBuf += std::to_string(pt);
    keyBuf += '|';
    keyBuf += std::to_string(outlinePx);
    keyBuf += '|';
    keyBuf += char('0' + align);
    keyBuf += '|';
    keyBuf += t.text;
    auto found = texts.find(std::string_view(keyBuf));
    if (found == texts.end()) {
        TextRaster tr;
        TTF_Font* f = sizedFont(*face, pt, 0);
        if (f) {
            TTF_SetFontWrappedAlign(f, align);
            const SDL_Color white{255, 255, 255, 255};
            if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), white, 0)) {
                tr.w = s->w, tr.h = s->h;
                tr.tex = upload(s);
                SDL_FreeSurface(s);
            }
            tr.lineHeightPx = float(std::max(1, TTF_FontHeight(f)));
            if (outlinePx > 0) {
                if (TTF_Font* fo = sizedFont(*face, pt, outlinePx)) {
                    TTF_SetFontWrappedAlign(fo, align);
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(fo, t.text.c_str(), white, 0)) {
                        tr.ow = s->w, tr.oh = s->h;
                        tr.outline = upload(s);
                        SDL_FreeSurface(s);
                    }
                }
            }
            ++stats.textRenders;
        }
        found = texts.emplace(keyBuf, tr).first;
    }
    TextRaster& tr = found->second;
    tr.lastUsed = stats.frames;
    if (!tr.tex) return false;

    const float unit = t.fontSize / tr.lineHeightPx;  // world units per texture pixel
    const float wu = float(tr.w) * unit, hu = float(tr.h) * unit;
    const float lx0 = align == TTF_WRAPPED_ALIGN_LEFT ? 0.0f : align == TTF_WRAPPED_ALIGN_RIGHT ? -wu : -wu / 2;
    const float cx = lx0 + wu / 2;
    auto corners = [&](float hw, float hh, SDL_FPoint(&p)[4]) {
        p[0] = sm.apply(it.m.apply({cx - hw, hh, 0}));
        p[1] = sm.apply(it.m.apply({cx + hw, hh, 0}));
        p[2] = sm.apply(it.m.apply({cx + hw, -hh, 0}));
        p[3] = sm.apply(it.m.apply({cx - hw, -hh, 0}));
    };
    SDL_FPoint p[4];
    if (tr.outline) {
        corners(float(tr.ow) * unit / 2, float(tr.oh) * unit / 2, p);
        if (quadVisible(p, clip)) {
            SDL_Color oc = toSdl(t.outline);
            oc.a = Uint8(std::lround(float(oc.a) * std::clamp(t.color.a, 0.0f, 1.0f)));
            quad(tr.outline, SDL_BLENDMODE_BLEND, p, oc, false, false);
        }
    }
    corners(wu / 2, hu / 2, p);
    if (!quadVisible(p, clip)) return false;
    quad(tr.tex, SDL_BLENDMODE_BLEND, p, toSdl(t.color), false, false);
    return true;
}

// ---- sprites ----

SDL_Texture* Renderer::Impl::upload(SDL_Surface* s) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    return tex;
}

SpriteEntry& Renderer::Impl::sprite(const std::string& path) {
    auto found = sprites.find(std::string_view(path));
    if (found != sprites.end()) return found->second;
    SpriteEntry& e = sprites[path];
    const std::string rel = "sprites/" + path;
    auto bytes = engine.assets().readBytes(rel);
    if (!bytes || bytes->empty()) {
        Log::error("Sprite '" + path + "' not found in " + engine.assets().fullPath(rel) + "; it is not drawn");
        e.missing = true;
        return e;
    }
    e.vector = endsWith(path, ".svg");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    SDL_Surface* natural = e.vector ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!natural || natural->w < 1 || natural->h < 1) {
        Log::error("Sprite '" + path + "' cannot be read (" + IMG_GetError() + "); it is not drawn");
        if (natural) SDL_FreeSurface(natural);
        e.missing = true;
        return e;
    }
    e.naturalW = float(natural->w);
    e.naturalH = float(natural->h);
    if (e.vector) {
        e.bytes = std::move(*bytes);
    } else {
        // A bitmap has one size only: keep it as the single raster.
        e.rasters.push_back({0, upload(natural), fullyOpaque(natural), stats.frames});
        ++stats.spriteRasters;
    }
    SDL_FreeSurface(natural);

    if (!spriteInfoRead) {
        spriteInfoRead = true;
        std::string error;
        if (engine.assets().exists("sprites/sprites.json")) {
            spriteInfo = engine.assets().json("sprites/sprites.json", error);
            if (!spriteInfo) Log::error("Sprite pivots unreadable: " + error);
        }
    }
    if (spriteInfo && spriteInfo->is_object()) {
        auto info = spriteInfo->find(path);
        if (info != spriteInfo->end() && info->is_object()) {
            auto pv = info->find("pivot");
            if (pv != info->end() && pv->is_array() && pv->size() == 2 && (*pv)[0].is_number() &&
                (*pv)[1].is_number()) {
                e.pivot = {(*pv)[0].get<float>(), (*pv)[1].get<float>()};
            } else if (pv != info->end()) {
                Log::error("sprites/sprites.json: pivot of '" + path + "' must be [x, y]; using the centre");
            }
            auto ppu = info->find("pixelsPerUnit");
            if (ppu != info->end() && ppu->is_number() && ppu->get<float>() > 0) e.pixelsPerUnit = ppu->get<float>();
        }
    }
    return e;
}

const Raster* Renderer::Impl::raster(SpriteEntry& e, const std::string& path, float factor) {
    if (!e.vector) {
        if (e.rasters.empty() || !e.rasters[0].tex) return nullptr;
        e.rasters[0].lastUsed = stats.frames;
        return &e.rasters[0];
    }
    // Size steps of a quarter octave, rounded up so that art is scaled down, never up.
    const float side = std::max(e.naturalW, e.naturalH);
    factor = std::clamp(factor, 1.0f / side, float(maxTexture) / side);
    int step = int(std::ceil(4.0f * std::log2(factor) - 1e-3f));
    while (step > -64 && std::exp2(float(step) / 4.0f) * side > float(maxTexture)) --step;
    for (auto& ra : e.rasters) {
        if (ra.step == step) {
            ra.lastUsed = stats.frames;
            return &ra;
        }
    }
    const float scale = std::exp2(float(step) / 4.0f);
    const int tw = std::max(1, int(std::lround(e.naturalW * scale)));
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), int(e.bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, tw, 0);
    SDL_RWclose(rw);
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (s) {
        tex = upload(s);
        opaque = fullyOpaque(s);
        SDL_FreeSurface(s);
    }
    if (!tex) {
        Log::error("Sprite '" + path + "' cannot be rasterised at " + std::to_string(tw) + " px: " + SDL_GetError());
        e.missing = true;
        return nullptr;
    }
    ++stats.spriteRasters;
    e.rasters.push_back({step, tex, opaque, stats.frames});
    return &e.rasters.back();
}

// ---- fonts ----

namespace {
#ifdef GW_HAVE_FONTCONFIG
/// The font file fontconfig picks for a family. Each lookup uses a configuration of its own
/// that it frees again (the library's shared default one is never released), and the
/// answers are kept for the process: installed fonts do not move while the game runs.
std::string fontconfigFile(const std::string& family, bool bold) {
    static std::map<std::string, std::string, std::less<>> known;
    const std::string key = family + (bold ? "|b" : "|r");
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat = config ? FcPatternCreate() : nullptr;
    if (pat) {
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* f = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    if (config) FcConfigDestroy(config);
    known.emplace(key, file);
    return file;
}
#endif
}  // namespace

FontFace* Renderer::Impl::font(const std::string& requested, bool bold) {
    keyBuf.clear();
    keyBuf += requested;
    keyBuf += bold ? "|b" : "|r";
    auto found = fonts.find(std::string_view(keyBuf));
    if (found != fonts.end()) return found->second.get();
    const std::string key = keyBuf;

    std::string name = requested.empty() ? engine.settings().getString("font", kDefaultFont) : requested;
    auto face = std::make_unique<FontFace>();
    auto openable = [&](FontFace& f) {
        TTF_Font* probe = sizedFont(f, 100, 0);
        if (!probe) return false;
        f.heightPerPoint = float(std::max(1, TTF_FontHeight(probe))) / 100.0f;
        return true;
    };
    bool ok = false;
    if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        // A font shipped with the game data.
        if (auto bytes = engine.assets().readBytes("fonts/" + name)) {
            face->bytes = std::move(*bytes);
            ok = openable(*face);
        }
    }
#ifdef GW_HAVE_FONTCONFIG
    if (!ok && !endsWith(name, ".ttf") && !endsWith(name, ".otf")) {
        face->file = fontconfigFile(name, bold);
        ok = !face->file.empty() && openable(*face);
    }
#endif
    if (!ok) {
        // Phones have no fontconfig: fall back to the fonts in data/fonts/.
        std::vector<std::string> files = engine.assets().list("fonts", ".ttf");
        std::stable_partition(files.begin(), files.end(), [bold](const std::string& f) {
            return (f.find("Bold") != std::string::npos || f.find("bold") != std::string::npos) == bold;
        });
        for (const std::string& f : files) {
            face->file.clear();
            if (auto bytes = engine.assets().readBytes(f.rfind("fonts/", 0) == 0 ? f : "fonts/" + f)) {
                face->bytes = std::move(*bytes);
                if ((ok = openable(*face))) break;
            }
        }
    }
    if (!ok) {
        for (auto& [k, ft] : face->sized) TTF_CloseFont(ft);
        Log::error("No font found for '" + name + (bold ? "' (bold)" : "'") +
                   "; install fonts-dejavu-core or put a .ttf file in data/fonts/. Its texts are not drawn");
        face.reset();
    }
    return fonts.emplace(key, std::move(face)).first->second.get();
}

TTF_Font* Renderer::Impl::sizedFont(FontFace& f, int pt, int outline) {
    const uint32_t key = uint32_t(pt) << 8 | uint32_t(std::min(outline, 255));
    for (auto& [k, font] : f.sized)
        if (k == key) return font;
    TTF_Font* font = nullptr;
    if (!f.bytes.empty()) {
        font = TTF_OpenFontRW(SDL_RWFromConstMem(f.bytes.data(), int(f.bytes.size())), 1, pt);
    } else if (!f.file.empty()) {
        font = TTF_OpenFont(f.file.c_str(), pt);
    }
    if (!font) return nullptr;
    if (outline > 0) TTF_SetFontOutline(font, outline);
    f.sized.emplace_back(key, font);
    return font;
}

// ---- cache upkeep ----

void Renderer::Impl::sweep() {
    const uint64_t now = stats.frames;
    for (auto it = texts.begin(); it != texts.end();) {
        if (it->second.lastUsed + kTextKeepFrames < now) {
            SDL_DestroyTexture(it->second.tex);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [path, e] : sprites) {
        if (!e.vector) continue;
        std::erase_if(e.rasters, [now](const Raster& ra) {
            if (ra.lastUsed + kSpriteKeepFrames >= now) return false;
            SDL_DestroyTexture(ra.tex);
            return true;
        });
    }
}

}  // namespace gw
