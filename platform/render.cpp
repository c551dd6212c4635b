#include "platform/render.h"

#include <SDL.h>
#include <SDL_image.h>
#if GW_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/detail/icon.h"
#include "platform/detail/render_caches.h"
#include "platform/icon.h"
#include "platform/input.h"
#include "platform/limits.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace gw {
namespace {

constexpr int kMaxRasterSide = 4096;  // largest texture a sprite is rasterised into
constexpr uint64_t kSweepEvery = 60;  // frames between cache clean-ups
// A new scene waiting longer than this (three frames) for its sprites shows the loading picture.
constexpr std::chrono::milliseconds kLoadingAfter(50);
// Textures of sprites made ahead are turned into textures a few at a time, within this much of
// a frame; what the frame itself needs is always made.
constexpr std::chrono::microseconds kUploadBudget(4000);
// Without rasterising threads (the browser build), sprites wanted soon are rasterised after the
// frame is shown, within this much of it: a coming level's art is made during the fade before it.
constexpr std::chrono::microseconds kAheadBudget(8000);
constexpr const char* kLoadingArt = "sprites/ui/loading.svg";

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

struct DrawItem {
    int group;  // 0 world, 1 under a canvas
    int canvasOrder;
    float z;
    int order;
    uint32_t seq;  // creation order of the object, then component order
    Component* comp;
    bool text;
    Affine2 m;
    // Sprites, placed before drawing: screen corners and the size step of their raster.
    detail::SpriteArt* art = nullptr;
    int step = 0;
    bool shown = false;
    SDL_FPoint p[4] = {};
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
    bool videoInit = false;
    bool isFullscreen = false;
    int w = 0, h = 0;    // drawing size in pixels
    int lw = 0, lh = 0;  // engine.screen: window points, the pointer's coordinates
    float density = 1;   // pixels per point (2 on many high-density screens)
    int maxTexture = kMaxRasterSide;
    bool software = false;  // SDL's software renderer: scaling and blending are paid per pixel
    Stats stats;

    std::unique_ptr<detail::SpriteCache> sprites;
    std::unique_ptr<detail::TextCache> texts;
    std::vector<DrawItem> items;
    bool screenshotTaken = false;

    explicit Impl(Engine& e, RenderOptions o) : engine(e), opt(std::move(o)) {}
    ~Impl();

    void updateSize();
    void makeCaches();  // for the current renderer `r`
    void drawFrame();
    void collect();
    /// The camera's viewport in points and its world-to-screen map; false when nothing shows.
    bool view(const Camera& cam, SDL_Rect& vp, ScreenMap& sm) const;
    /// A sprite's screen corners and size step under `m`; false when it is not on screen.
    bool place(const detail::SpriteArt& art, const Affine2& m, const ScreenMap& sm, const SDL_Rect& clip,
               SDL_FPoint (&p)[4], int& step) const;
    /// Art filling the picture, in software: rasterised at its exact size on screen, it is copied
    /// each frame instead of scaled (and, opaque, drawn without blending); `step` says so then.
    void fitExact(const detail::SpriteArt& art, const SDL_FPoint (&p)[4], const SDL_Rect& clip, int& step) const;
    /// Places every sprite on screen and gets the rasters the frame needs, waiting for them.
    void placeSprites(const ScreenMap& sm, const SDL_Rect& clip);
    std::vector<detail::WorkerPool::Ticket> needed;
    /// Starts rasterising the sprites of a coming scene's unborn objects.
    void prepare(const std::vector<GameObject*>& roots);

    bool fresh = true;  // nothing of the current scene has been drawn yet
    SDL_Texture* loadingTex = nullptr;
    int loadingW = 0, loadingH = 0;  // its pixels
    bool loadingTried = false;
    void showLoading(float done);
    /// Each returns whether something reached the picture.
    bool drawSprite(const DrawItem& it, const SpriteRenderer& s, const SDL_Rect& clip);
    /// Software renderer at render scale 1: draws the sprite from what its raster keeps of
    /// SDL's per-frame scaling or resampling (soft_draw.h); false when it must go through SDL.
    bool drawShortcut(const DrawItem& it, const SpriteRenderer& s, const detail::SpriteRaster& ra, SDL_BlendMode blend,
                      SDL_Color c, const SDL_Rect& clip);
    /// The same for a label's texture or its outline's (always blended).
    bool textShortcut(const detail::TextRaster& tr, bool outline, const SDL_FPoint (&p)[4], SDL_Color c,
                      const SDL_Rect& clip);
    /// Blends a kept scaled copy at `at`, its own size: what SDL would do with its per-frame one.
    void copyKept(SDL_Texture* scaled, SDL_BlendMode blend, SDL_Color c, const SDL_Rect& at);
    bool shortcuts() const {
        return software && opt.softwareShortcuts && density == 1.0f && h == lh;
    }
    /// The first item in drawing order that can change a pixel of `clip`: the last opaque,
    /// untinted-alpha sprite covering it all hides everything before it and the background
    /// (`covered` says there is one; it may be the first item).
    size_t firstSeen(const SDL_Rect& clip, bool& covered);
    /// The opaque sprite changes every pixel of `clip`.
    bool covers(const DrawItem& it, const SpriteRenderer& s, const detail::SpriteRaster& ra, const SDL_Rect& clip) const;
    /// Where art rasterised at its exact size on screen is copied to, in points.
    static SDL_FRect exactRect(const DrawItem& it);
    bool drawText(const DrawItem& it, const Text& t, const ScreenMap& sm, const SDL_Rect& clip);
    bool savePng(const std::string& path, std::string& error);
    void sweep();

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

/// An upright quad (either way round) over every pixel of `clip`; `wide` and `high` get its size.
/// Corners within this many pixels of a line count as on it (the camera's map rounds).
constexpr float kUprightSlack = 1e-3f;

bool same(float a, float b) { return std::fabs(a - b) <= kUprightSlack; }

/// An upright quad (either way round) over every pixel centre of `clip`; `wide` and `high` get its size.
bool coversUpright(const SDL_FPoint (&p)[4], const SDL_Rect& clip, float& wide, float& high) {
    const bool upright = (same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) && same(p[3].x, p[0].x)) ||
                         (same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) && same(p[3].y, p[0].y));
    if (!upright) return false;
    const float x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
    const float y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
    wide = x1 - x0;
    high = y1 - y0;
    // Pixel centres lie half a pixel inside the clip's edges; the slack stays well within that.
    const float in = 2 * kUprightSlack;
    return x0 + in <= float(clip.x) + 0.5f && y0 + in <= float(clip.y) + 0.5f &&
           x1 - in >= float(clip.x + clip.w) - 0.5f && y1 - in >= float(clip.y + clip.h) - 0.5f;
}

/// The quad's bounding box on screen.
SDL_FRect boundsOf(const SDL_FPoint (&p)[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool quadVisible(const SDL_FPoint (&p)[4], const SDL_Rect& clip) {
    const SDL_FRect b = boundsOf(p);
    return b.x + b.w >= float(clip.x) && b.x <= float(clip.x + clip.w) && b.y + b.h >= float(clip.y) &&
           b.y <= float(clip.y + clip.h);
}

/// No side of the quad's box is longer than the software rasteriser takes whole (a larger one is
/// cut to the picture first).
bool withinDrawnSide(const SDL_FPoint (&p)[4]) {
    const SDL_FRect b = boundsOf(p);
    return b.w <= float(limits::kMaxDrawnSide) && b.h <= float(limits::kMaxDrawnSide);
}

float dist(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// The size the display server gives the window, in points; false where it cannot be asked.
/// SDL's own record is the size it asked for, which nobody grants on a display without a
/// window manager (a fullscreen request there leaves the window as it was).
bool shownSize(SDL_Window* window, int& width, int& height) {
#if GW_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XSync(info.info.x11.display, False);
        XWindowAttributes a;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) && a.width > 0 && a.height > 0) {
            width = a.width;
            height = a.height;
            return true;
        }
    }
#else
    (void)window, (void)width, (void)height;
#endif
    return false;
}

/// Waits a little for the window to take the size SDL recorded; false when it did not.
bool sizeGranted(SDL_Window* window) {
    for (int waited = 0;; waited += 10) {
        SDL_PumpEvents();
        int w = 0, h = 0, sw = 0, sh = 0;
        if (!shownSize(window, w, h)) return true;  // nothing to compare with: trust SDL
        SDL_GetWindowSize(window, &sw, &sh);
        if (w == sw && h == sh) return true;
        if (waited >= 500) return false;
        SDL_Delay(10);
    }
}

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
    const SDL_Vertex corners[4] = {{p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}};
    const int base = int(batchVerts.size());
    if (withinDrawnSide(p)) {
        batchVerts.insert(batchVerts.end(), corners, corners + 4);
        for (int k : {0, 1, 2, 0, 2, 3}) batchIdx.push_back(base + k);
        return;
    }
    // Larger than any picture: the software rasteriser would allocate (or overflow) for the whole
    // quad, so it is cut to the picture first, texture coordinates following the cut.
    const float bx0 = -1.0f, by0 = -1.0f, bx1 = float(lw) + 1.0f, by1 = float(lh) + 1.0f;
    std::vector<SDL_Vertex> poly(corners, corners + 4), next;
    auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
        SDL_Vertex v = a;
        v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
        v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                       a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
        return v;
    };
    // Sutherland-Hodgman against the four sides: `d` is the signed distance inside the side.
    const std::function<float(const SDL_Vertex&)> sides[4] = {
        [&](const SDL_Vertex& v) { return v.position.x - bx0; }, [&](const SDL_Vertex& v) { return bx1 - v.position.x; },
        [&](const SDL_Vertex& v) { return v.position.y - by0; }, [&](const SDL_Vertex& v) { return by1 - v.position.y; }};
    for (const auto& d : sides) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const SDL_Vertex& a = poly[i];
            const SDL_Vertex& b = poly[(i + 1) % poly.size()];
            const float da = d(a), db = d(b);
            if (da >= 0) next.push_back(a);
            if ((da >= 0) != (db >= 0)) next.push_back(lerp(a, b, da / (da - db)));
        }
        poly.swap(next);
        if (poly.size() < 3) return;
    }
    batchVerts.insert(batchVerts.end(), poly.begin(), poly.end());
    for (int k = 1; k + 1 < int(poly.size()); ++k) {
        batchIdx.push_back(base);
        batchIdx.push_back(base + k);
        batchIdx.push_back(base + k + 1);
    }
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

void Renderer::Impl::makeCaches() {
    detail::SpriteCache::Options so;
    so.maxTextureSide = maxTexture;
    so.threads = opt.rasterThreads;
    if (opt.spriteStore) so.storeFolder = engine.persistentDataPath() + "cache/sprites";
    so.storeBytes = opt.spriteStoreBytes;
    // Opaque art over the whole picture is copied in the picture's own format where that keeps
    // an alpha channel (tinted or faded, it then blends as the other 8888 formats do).
    const Uint32 target = surface ? surface->format->format : window ? SDL_GetWindowPixelFormat(window) : 0;
    if (software && target == SDL_PIXELFORMAT_ARGB8888) so.opaqueFormat = target;
    so.keepPixels = software && opt.softwareShortcuts;
    sprites = std::make_unique<detail::SpriteCache>(engine, r, so);
    texts = std::make_unique<detail::TextCache>(engine, r);
    texts->keepPixels(so.keepPixels);
}

Renderer::Impl::~Impl() {
    if (loadingTex) SDL_DestroyTexture(loadingTex);
    texts.reset();  // textures go before their renderer
    sprites.reset();
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user also releases what SDL keeps outside its subsystems (its D-Bus link).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

namespace {
// The game's icon on the window (title bar, task list), rasterised from our art; a window
// without it still plays, so a missing icon is only a warning.
void setWindowIcon(SDL_Window* window, const Assets& assets) {
    const auto svg = assets.readBytes(kIconSprite);
    SDL_Surface* icon = svg ? detail::rasteriseIcon(svg->data(), svg->size(), 64) : nullptr;
    if (!icon) {
        Log::warning(std::string("The window has no icon: ") + kIconSprite + " cannot be read from the data folder");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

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
        // SDL falls back to drivers that show nothing when there is no display; a window on
        // them would run unseen, so say there is no display instead.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
            error = "no display found (SDL video driver '" + driver + "')";
            return nullptr;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m.window = SDL_CreateWindow("Gatewarden", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                    options.height, flags);
        if (!m.window) {
            error = std::string("cannot open a window (no display?): ") + SDL_GetError();
            return nullptr;
        }
        setWindowIcon(m.window, engine.assets());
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
        m.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (info.max_texture_width > 0)
            m.maxTexture = std::min({kMaxRasterSide, info.max_texture_width, info.max_texture_height});
        if (m.window) Log::info(std::string("Drawing with SDL's ") + info.name + " renderer");
    }
    SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
    m.makeCaches();
    m.updateSize();
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

int Renderer::width() const { return impl_->w; }
int Renderer::height() const { return impl_->h; }
bool Renderer::fullscreen() const { return impl_->isFullscreen; }
const Renderer::Stats& Renderer::stats() const {
    impl_->stats.spriteRasters = impl_->sprites->rasterCount();
    impl_->stats.storeHits = impl_->sprites->storeHits();
    impl_->stats.textRenders = impl_->texts->renderCount();
    return impl_->stats;
}

void Renderer::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (!m.window || on == m.isFullscreen) return;
    int wasW = 0, wasH = 0;
    SDL_GetWindowSize(m.window, &wasW, &wasH);
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    if (on && !sizeGranted(m.window)) {
        // The window stayed as it was: back to windowed, and SDL told the size the window has,
        // so that the picture and the pointer follow the window that is really shown.
        SDL_SetWindowFullscreen(m.window, 0);
        int w = wasW, h = wasH;
        shownSize(m.window, w, h);
        SDL_SetWindowSize(m.window, w, h);
        Log::warning("Fullscreen was not granted (no window manager?); staying in the window");
        m.updateSize();
        return;
    }
    m.isFullscreen = on;
    m.updateSize();
}

bool Renderer::resize(int width, int height) {
    Impl& m = *impl_;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::error("Renderer::resize: " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range (1 to 16384 each way)");
        return false;
    }
    if (m.window) {
        SDL_SetWindowSize(m.window, width, height);
    } else {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
        if (!r) {
            Log::error(std::string("Renderer::resize: cannot make the off-screen picture: ") + SDL_GetError());
            if (s) SDL_FreeSurface(s);
            return false;
        }
        // Textures belong to their renderer: the caches go with the old one.
        m.texts.reset();
        m.sprites.reset();
        if (m.loadingTex) SDL_DestroyTexture(m.loadingTex);
        m.loadingTex = nullptr;
        m.loadingTried = false;
        SDL_DestroyRenderer(m.r);
        SDL_FreeSurface(m.surface);
        m.surface = s;
        m.r = r;
        SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
        m.makeCaches();
        m.opt.width = width;
        m.opt.height = height;
        m.density = 1;
    }
    m.updateSize();
    return true;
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
    engine.setScreen({lw, lh});
}

void Renderer::sceneLoaded(Engine&) { impl_->fresh = true; }

void Renderer::scenePreparing(Engine& engine, std::string_view name) {
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    // Built unborn, only to be looked at: nothing of it runs, and it is gone before returning.
    // A scene that does not build is left for its load to report.
    if (Loader(engine).buildScene(name, roots, errors)) impl_->prepare(roots);
    for (GameObject* root : roots) engine.discard(root);
}

void Renderer::showLoadingPicture(float done) {
    impl_->updateSize();
    impl_->showLoading(done);
}

void Renderer::render(Engine& engine) {
    Impl& m = *impl_;
    if (m.window && engine.input().getKeyDown("F11")) setFullscreen(!m.isFullscreen);
    m.updateSize();
    ++m.stats.frames;
    m.drawFrame();
    m.fresh = false;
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
    m.sprites->ahead(kAheadBudget);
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

bool Renderer::Impl::view(const Camera& cam, SDL_Rect& vp, ScreenMap& sm) const {
    const Screen& screen = engine.screen;
    const Rect pr = cam.pixelRect(screen);
    const int x0 = int(std::lround(pr.x)), y0 = int(std::lround(pr.y));
    vp = {x0, y0, int(std::lround(pr.x + pr.w)) - x0, int(std::lround(pr.y + pr.h)) - y0};
    const SDL_Rect whole{0, 0, lw, lh};
    if (!SDL_IntersectRect(&vp, &whole, &vp)) return false;
    // The camera's world-to-screen map, taken from the camera itself so both always agree.
    const Vec2 o = cam.worldToScreen({0, 0, 0}, screen);
    const Vec2 ex = cam.worldToScreen({1, 0, 0}, screen) - o;
    const Vec2 ey = cam.worldToScreen({0, 1, 0}, screen) - o;
    sm = {o.x, o.y, ex.x, ex.y, ey.x, ey.y};
    return true;
}

bool Renderer::Impl::place(const detail::SpriteArt& art, const Affine2& m, const ScreenMap& sm, const SDL_Rect& clip,
                           SDL_FPoint (&p)[4], int& step) const {
    const float wu = art.naturalW / art.pixelsPerUnit, hu = art.naturalH / art.pixelsPerUnit;
    const float lx0 = -art.pivot.x * wu, lx1 = lx0 + wu;
    const float ly0 = -art.pivot.y * hu, ly1 = ly0 + hu;
    p[0] = sm.apply(m.apply({lx0, ly1, 0}));
    p[1] = sm.apply(m.apply({lx1, ly1, 0}));
    p[2] = sm.apply(m.apply({lx1, ly0, 0}));
    p[3] = sm.apply(m.apply({lx0, ly0, 0}));
    if (!quadVisible(p, clip)) return false;
    // Rasterised at the size it takes on screen, in pixels of the display.
    const float factor = density * std::max(dist(p[0], p[1]) / art.naturalW, dist(p[0], p[3]) / art.naturalH);
    if (!(factor > 0.0f)) return false;
    step = sprites->stepFor(art, factor);
    return true;
}

void Renderer::Impl::drawFrame() {
    Camera* cam = engine.mainCamera();
    SDL_Rect vp{};
    ScreenMap sm{};
    const bool visible = cam && view(*cam, vp, sm);
    if (visible) {
        collect();
        placeSprites(sm, vp);
    }

    // What lies under an opaque sprite covering the whole viewport cannot show: drawing starts
    // there, and neither the background nor (when the viewport is the whole picture) the clear shows.
    bool covered = false;
    const size_t first = visible ? firstSeen(vp, covered) : 0;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (!visible || !covered || vp.x > 0 || vp.y > 0 || vp.w < lw || vp.h < lh) SDL_RenderClear(r);
    if (!visible) {
        stats.drawn = stats.shortcuts = 0;
        return;  // nothing to look through: a black picture
    }
    if (!covered) {
        const SDL_Color bg = toSdl(cam->backgroundColor);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(r, &vp);
    }
    SDL_RenderSetClipRect(r, &vp);
    uint64_t drawn = 0;
    stats.shortcuts = 0;
    for (size_t k = first; k < items.size(); ++k) {
        const DrawItem& it = items[k];
        drawn += it.text ? drawText(it, static_cast<const Text&>(*it.comp), sm, vp)
                         : drawSprite(it, static_cast<const SpriteRenderer&>(*it.comp), vp);
    }
    flush();
    stats.drawn = drawn;
    SDL_RenderSetClipRect(r, nullptr);
}

void Renderer::Impl::fitExact(const detail::SpriteArt& art, const SDL_FPoint (&p)[4], const SDL_Rect& clip,
                              int& step) const {
    float wide = 0, high = 0;
    if (!software || !same(p[0].y, p[1].y) || !coversUpright(p, clip, wide, high)) return;
    const float px = wide * density, py = high * density;
    if (std::fabs(art.naturalH * std::round(px) / art.naturalW - py) > 1.0f) return;  // stretched: scaled anyway
    if (const int exact = sprites->exactStep(art, int(std::lround(px))); exact >= 0) step = exact;
}

void Renderer::Impl::placeSprites(const ScreenMap& sm, const SDL_Rect& clip) {
    needed.clear();
    for (DrawItem& it : items) {
        if (it.text) continue;
        const auto& s = static_cast<const SpriteRenderer&>(*it.comp);
        detail::SpriteArt& art = sprites->art(s.sprite.path);
        it.art = &art;
        it.shown = !art.missing && place(art, it.m, sm, clip, it.p, it.step);
        if (it.shown) fitExact(art, it.p, clip, it.step);
        detail::WorkerPool::Ticket t;
        if (it.shown && !sprites->raster(art, s.sprite.path, it.step, stats.frames, true, &t) && t)
            needed.push_back(t);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    if (const size_t notReady = needed.size() - sprites->doneCount(needed); notReady > 0) {
        ++stats.spriteWaits;
        stats.spritesWaitedFor += notReady;
        const auto start = std::chrono::steady_clock::now();
        while (!sprites->wait(needed, std::chrono::milliseconds(16))) {
            if (window) SDL_PumpEvents();  // the window stays responsive to the system meanwhile
            if (fresh && std::chrono::steady_clock::now() - start >= kLoadingAfter)
                showLoading(float(sprites->doneCount(needed)) / float(needed.size()));
        }
    }
    sprites->finish(needed, kUploadBudget);
}

void Renderer::Impl::prepare(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* root : roots)
        for (GameObject* g : root->hierarchy()) all.push_back(g);
    // The camera the scene will draw through, chosen as the engine chooses its main camera.
    Camera* cam = nullptr;
    for (int pass = 0; pass < 2 && !cam; ++pass) {
        for (GameObject* g : all) {
            Camera* c = g->getComponent<Camera>();
            if (c && c->enabled() && g->activeInHierarchy() && (pass == 1 || g->tag() == "MainCamera")) {
                cam = c;
                break;
            }
        }
    }
    if (!cam) return;
    // Its viewport as the data gives it, and as the current camera's: a scene's own set-up may
    // letterbox its camera to the screen the way the current one was, which no data tells.
    std::vector<Rect> viewports{cam->viewport};
    if (const Camera* now = engine.mainCamera(); now && !(now->viewport == cam->viewport))
        viewports.push_back(now->viewport);
    const size_t before = sprites->pendingCount();
    for (const Rect& viewport : viewports) {
        cam->viewport = viewport;  // the unborn camera is thrown away after this
        SDL_Rect vp{};
        ScreenMap sm{};
        if (!view(*cam, vp, sm)) continue;
        for (GameObject* g : all) {
            if (!g->activeInHierarchy() || hiddenByCanvas(*g)) continue;
            const Affine2 m = g->transform.worldMatrix();
            for (const auto& c : g->components()) {
                const auto* s = dynamic_cast<const SpriteRenderer*>(c.get());
                if (!s || !s->enabled() || s->sprite.empty()) continue;
                detail::SpriteArt& art = sprites->art(s->sprite.path);
                SDL_FPoint p[4];
                int step = 0;
                if (!art.missing && place(art, m, sm, vp, p, step) && (fitExact(art, p, vp, step), true))
                    sprites->raster(art, s->sprite.path, step, stats.frames, false, nullptr);
            }
        }
    }
    stats.prepared += sprites->pendingCount() - before;
}

void Renderer::Impl::showLoading(float done) {
    if (!loadingTried) {
        loadingTried = true;
        const int side = std::max(48, std::min(w, h) / 4);
        if (auto bytes = engine.assets().readBytes(kLoadingArt)) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
            SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, side, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (s) {
                loadingTex = detail::uploadTexture(r, s);
                loadingW = s->w;
                loadingH = s->h;
                SDL_FreeSurface(s);
            }
        }
        if (!loadingTex) Log::warning(std::string("No loading picture (data/") + kLoadingArt + "); the wait shows a bar only");
    }
    flush();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Laid out in points; the render scale turns them into pixels.
    const float side = float(std::max(48, std::min(w, h) / 4)) / density;
    const float pw = loadingTex ? float(loadingW) / density : side, ph = loadingTex ? float(loadingH) / density : side;
    const float x = (float(lw) - pw) / 2, y = (float(lh) - ph) / 2 - ph / 8;
    if (loadingTex) {
        const SDL_FRect dst{x, y, pw, ph};
        SDL_SetTextureColorMod(loadingTex, 255, 255, 255);
        SDL_SetTextureAlphaMod(loadingTex, 255);
        SDL_SetTextureBlendMode(loadingTex, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r, loadingTex, nullptr, &dst);
    }
    // A bar under the picture: dark outline, sand when empty, amber as the sprites come.
    const float bw = pw * 0.8f, bh = std::max(6.0f / density, ph / 14), bx = (float(lw) - bw) / 2, by = y + ph + bh;
    const float edge = std::max(1.0f, bh / 5);
    const SDL_FRect outline{bx - edge, by - edge, bw + 2 * edge, bh + 2 * edge}, empty{bx, by, bw, bh},
        full{bx, by, bw * std::clamp(done, 0.0f, 1.0f), bh};
    SDL_SetRenderDrawColor(r, 0x2b, 0x1d, 0x14, 255);
    SDL_RenderFillRectF(r, &outline);
    SDL_SetRenderDrawColor(r, 0x6b, 0x55, 0x3c, 255);
    SDL_RenderFillRectF(r, &empty);
    SDL_SetRenderDrawColor(r, 0xe0, 0xa0, 0x40, 255);
    if (full.w > 0) SDL_RenderFillRectF(r, &full);
    SDL_RenderPresent(r);
    ++stats.loadingPictures;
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

bool Renderer::Impl::covers(const DrawItem& it, const SpriteRenderer& s, const detail::SpriteRaster& ra,
                            const SDL_Rect& clip) const {
    float wide = 0, high = 0;
    if (!software) return coversUpright(it.p, clip, wide, high);
    // The software renderer copies to whole pixels, cutting off a fraction at the far edges:
    // only what it surely covers counts (at render scale 1; elsewhere nothing is taken as hidden).
    if (!shortcuts() || s.flipX || s.flipY) return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(ra.tex, nullptr, nullptr, &tw, &th) != 0) return false;
    SDL_FRect d{};
    if (ra.step >= detail::SpriteCache::kExactStep) {
        d = exactRect(it);
    } else {
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const detail::SoftPlan plan = detail::planQuad(it.p, uv, tw, th);
        if (plan.kind != detail::SoftPlan::Kind::Copy || plan.src.w != tw || plan.src.h != th) return false;
        d = plan.dst;
    }
    const SDL_Rect px{int(d.x), int(d.y), int(d.w), int(d.h)};
    return px.x <= clip.x && px.y <= clip.y && px.x + px.w >= clip.x + clip.w && px.y + px.h >= clip.y + clip.h;
}

SDL_FRect Renderer::Impl::exactRect(const DrawItem& it) {
    const float x0 = std::min(it.p[0].x, it.p[2].x), y0 = std::min(it.p[0].y, it.p[2].y);
    return {x0, y0, std::max(it.p[0].x, it.p[2].x) - x0, std::max(it.p[0].y, it.p[2].y) - y0};
}

size_t Renderer::Impl::firstSeen(const SDL_Rect& clip, bool& covered) {
    covered = false;
    for (size_t k = items.size(); k-- > 0;) {
        const DrawItem& it = items[k];
        if (it.text || !it.shown) continue;
        const auto& s = static_cast<const SpriteRenderer&>(*it.comp);
        if (channel(s.color.a) != 255) continue;
        const detail::SpriteRaster* ra = sprites->raster(*it.art, s.sprite.path, it.step, stats.frames, false, nullptr);
        if (ra && ra->opaque && covers(it, s, *ra, clip)) {
            covered = true;
            return k;
        }
    }
    return 0;
}

bool Renderer::Impl::drawSprite(const DrawItem& it, const SpriteRenderer& s, const SDL_Rect& clip) {
    if (!it.shown) return false;
    const SDL_Color c = toSdl(s.color);
    if (c.a == 0) return false;  // blended at alpha 0: no pixel changes
    const detail::SpriteRaster* ra = sprites->raster(*it.art, s.sprite.path, it.step, stats.frames, false, nullptr);
    if (!ra) return false;
    // Blending costs the software renderer most of its time; opaque art drawn untinted skips it.
    const SDL_BlendMode blend = ra->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (ra->step >= detail::SpriteCache::kExactStep) {
        // Rasterised at its size on screen: a plain copy, which SDL's software renderer does a row
        // at a time, where its triangles go a pixel at a time.
        flush();
        SDL_FRect dst = exactRect(it);
        const int flip = (s.flipX ? SDL_FLIP_HORIZONTAL : 0) | (s.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_Texture* tex = ra->tex;
        if (shortcuts() && flip == 0 && ra->pixels) {
            // Whole pixels may make it a pixel narrower than its raster: SDL would scale it each
            // frame; the scaled copy is kept instead.
            SDL_Surface* px = ra->pixels.get();
            detail::SoftPlan plan;
            plan.kind = detail::SoftPlan::Kind::Copy;
            plan.src = {0, 0, px->w, px->h};
            plan.dst = dst;
            SDL_Rect at{};
            if (detail::scaledCopyPlace(plan, px->w, px->h, w, h, clip, at)) {
                if (SDL_Texture* scaled = sprites->scaledCopy(*ra, at.w, at.h, stats.frames)) {
                    ++stats.shortcuts;
                    tex = scaled;
                    dst = {float(at.x), float(at.y), float(at.w), float(at.h)};
                }
            } else if (int(dst.w) == px->w && int(dst.h) == px->h) {
                ra->pixels.reset();  // copied at its own size: nothing is made of its pixels
            }
        }
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(r, tex, nullptr, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
        return true;
    }
    if (shortcuts() && ra->pixels && drawShortcut(it, s, *ra, blend, c, clip)) {
        ++stats.shortcuts;
        return true;
    }
    quad(ra->tex, blend, it.p, c, s.flipX, s.flipY);
    return true;
}

bool Renderer::Impl::drawShortcut(const DrawItem& it, const SpriteRenderer& s, const detail::SpriteRaster& ra,
                                  SDL_BlendMode blend, SDL_Color c, const SDL_Rect& clip) {
    if (!withinDrawnSide(it.p)) return false;
    // The texture corners as `quad` gives them.
    const float u0 = s.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = s.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Surface* px = ra.pixels.get();
    const detail::SoftPlan plan = detail::planQuad(it.p, uv, px->w, px->h);
    SDL_Rect at{};
    if (detail::scaledCopyPlace(plan, px->w, px->h, w, h, clip, at)) {
        SDL_Texture* scaled = sprites->scaledCopy(ra, at.w, at.h, stats.frames);
        if (!scaled) return false;
        copyKept(scaled, blend, c, at);
        return true;
    }
    // Triangles blended straight into the off-screen picture.
    if (plan.kind != detail::SoftPlan::Kind::Triangles || blend != SDL_BLENDMODE_BLEND || !surface ||
        surface->format->format != SDL_PIXELFORMAT_ARGB8888 || px->format->format != SDL_PIXELFORMAT_ABGR8888 ||
        SDL_MUSTLOCK(surface))
        return false;
    const detail::TriangleShape shape = detail::triangleShape(it.p, uv, px->w, px->h);
    const detail::Resampled* resampled = sprites->resampled(ra, shape, stats.frames);
    if (!resampled) return false;
    flush();
    SDL_RenderFlush(r);  // what is queued lands first
    detail::blendResampled(*resampled, shape.anchorX, shape.anchorY, surface, clip, c);
    return true;
}

void Renderer::Impl::copyKept(SDL_Texture* scaled, SDL_BlendMode blend, SDL_Color c, const SDL_Rect& at) {
    flush();
    SDL_SetTextureBlendMode(scaled, blend);
    SDL_SetTextureColorMod(scaled, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(scaled, c.a);
    const SDL_FRect dst{float(at.x), float(at.y), float(at.w), float(at.h)};
    SDL_RenderCopyF(r, scaled, nullptr, &dst);
}

bool Renderer::Impl::drawText(const DrawItem& it, const Text& t, const ScreenMap& sm, const SDL_Rect& clip) {
    if (!(t.fontSize > 0.0f) || channel(t.color.a) == 0) return false;  // alpha 0 changes no pixel
    // Line height on screen, from the label's own vertical axis.
    const float vx = sm.xx * it.m.c + sm.yx * it.m.d, vy = sm.xy * it.m.c + sm.yy * it.m.d;
    const detail::TextRaster* tr = texts->get(t, density * t.fontSize * std::hypot(vx, vy), stats.frames);
    if (!tr) return false;

    const float unit = t.fontSize / tr->lineHeightPx;  // world units per texture pixel
    const float wu = float(tr->w) * unit, hu = float(tr->h) * unit;
    const float cx = tr->align == TTF_WRAPPED_ALIGN_LEFT    ? wu / 2
                     : tr->align == TTF_WRAPPED_ALIGN_RIGHT ? -wu / 2
                                                            : 0.0f;
    auto corners = [&](float hw, float hh, SDL_FPoint(&p)[4]) {
        p[0] = sm.apply(it.m.apply({cx - hw, hh, 0}));
        p[1] = sm.apply(it.m.apply({cx + hw, hh, 0}));
        p[2] = sm.apply(it.m.apply({cx + hw, -hh, 0}));
        p[3] = sm.apply(it.m.apply({cx - hw, -hh, 0}));
    };
    SDL_FPoint p[4];
    if (tr->outline) {
        corners(float(tr->ow) * unit / 2, float(tr->oh) * unit / 2, p);
        if (quadVisible(p, clip)) {
            SDL_Color oc = toSdl(t.outline);
            oc.a = Uint8(std::lround(float(oc.a) * std::clamp(t.color.a, 0.0f, 1.0f)));
            if (!textShortcut(*tr, true, p, oc, clip)) quad(tr->outline, SDL_BLENDMODE_BLEND, p, oc, false, false);
        }
    }
    corners(wu / 2, hu / 2, p);
    if (!quadVisible(p, clip)) return false;
    const SDL_Color c = toSdl(t.color);
    if (!textShortcut(*tr, false, p, c, clip)) quad(tr->tex, SDL_BLENDMODE_BLEND, p, c, false, false);
    return true;
}

bool Renderer::Impl::textShortcut(const detail::TextRaster& tr, bool outline, const SDL_FPoint (&p)[4], SDL_Color c,
                                  const SDL_Rect& clip) {
    SDL_Surface* px = (outline ? tr.outlinePixels : tr.pixels).get();
    if (!shortcuts() || !px) return false;
    if (!withinDrawnSide(p)) return false;
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Rect at{};
    if (!detail::scaledCopyPlace(detail::planQuad(p, uv, px->w, px->h), px->w, px->h, w, h, clip, at)) return false;
    SDL_Texture* scaled = texts->scaledCopy(tr, outline, at.w, at.h, stats.frames);
    if (!scaled) return false;
    copyKept(scaled, SDL_BLENDMODE_BLEND, c, at);
    ++stats.shortcuts;
    return true;
}

void Renderer::Impl::sweep() {
    sprites->sweep(stats.frames);
    texts->sweep(stats.frames);
}

}  // namespace gw
