#pragma once
// Drawing: sprites and text labels of the scene through the main camera, into a window or
// into an off-screen surface (tests, CI, screenshots).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/math.h"

namespace gw {

struct RenderOptions {
    enum class Mode { Window, Offscreen } mode = Mode::Window;
    int width = 1280, height = 720;  // window size in points, or the off-screen surface in pixels
    bool fullscreen = false;
    std::string screenshotPath;    // empty: no screenshot
    uint64_t screenshotFrame = 0;  // frame whose picture is saved; 0: at exit (saveScreenshot)
    int rasterThreads = 0;         // threads that rasterise sprites: 0 one per core, 1 this thread alone
    bool spriteStore = true;       // keep rasterised sprites between runs in the per-user cache folder
    uint64_t spriteStoreBytes = 256ull << 20;  // its size bound; the least recently used go first
    // Software renderer: sprites keep what SDL would scale or resample for them each frame and
    // only blend it (the same pixels); false draws everything through SDL, for comparisons.
    bool softwareShortcuts = true;
};

/// The drawing system. Each frame it fills the main camera's viewport with the camera's
/// background colour (the bands around it black) and draws every enabled SpriteRenderer and
/// Text of the active objects, back to front: objects under an enabled Canvas after the world
/// (by the canvas's sortingOrder), and within each group larger z first, then sortingOrder,
/// then creation order. SVG sprites are rasterised at the size they take on screen and kept;
/// a sprite is rasterised again only when its on-screen size leaves its size step. Rasterising
/// runs on all cores, and its results are kept in <per-user folder>/cache/sprites/ for the next
/// start; a frame that needs new sprites waits for them, so every frame is drawn whole. When the
/// first frame of a scene waits longer than a few frames, a small loading picture is shown
/// meanwhile instead of black. A scene announced by Engine::prepareScene gets its sprites
/// rasterised in the background, at the sizes its camera will show them.
class Renderer final : public System {
public:
    /// Opens the window (F11 toggles fullscreen) or the off-screen surface; null with `error`
    /// set when that is impossible (no display, bad size). Sets engine.screen.
    static std::unique_ptr<Renderer> create(Engine& engine, const RenderOptions& options, std::string& error);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;
    void scenePreparing(Engine& engine, std::string_view name) override;

    /// Writes the current picture as a PNG (the runner calls it at exit for `--screenshot`).
    bool saveScreenshot(const std::string& path, std::string& error);

    /// Colour of one pixel of the last frame drawn (alpha 1), black outside the picture.
    Color readPixel(int x, int y) const;
    int width() const;  // drawing size in pixels
    int height() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Resizes the window (in points) or the off-screen picture (in pixels), as a player
    /// dragging the window's border does; false with a log line when the size is out of range.
    bool resize(int width, int height);
    /// Draws and shows the loading picture that a long wait for a new scene's sprites shows;
    /// `done` (0 to 1) is the share of them ready. For pictures of it; drawing calls it itself.
    void showLoadingPicture(float done);

    /// Counts of expensive work since creation; a steady scene adds nothing to them.
    struct Stats {
        uint64_t frames = 0;
        uint64_t spriteRasters = 0;  // SVG or PNG files turned into textures
        uint64_t storeHits = 0;      // of them, read from the per-user cache instead of rasterised
        uint64_t spriteWaits = 0;    // frames that waited for sprites being rasterised
        uint64_t spritesWaitedFor = 0;  // sprite sizes those frames waited for
        uint64_t prepared = 0;       // sprite sizes started ahead for a coming scene
        uint64_t loadingPictures = 0;  // loading pictures shown while a frame waited
        uint64_t textRenders = 0;    // text labels turned into textures
        uint64_t drawn = 0;          // sprites and labels drawn in the last frame
        uint64_t shortcuts = 0;      // of them, drawn from pixels kept scaled or resampled (software)
    };
    const Stats& stats() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
