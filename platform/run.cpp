#include "platform/run.h"

#include <cstdio>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app.h"
#include "platform/camera.h"
#include "platform/dump.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/render.h"

namespace gw::app {

Run::Run(Engine& engine, Renderer* renderer, RunOptions options)
    : engine_(engine), renderer_(renderer), o_(std::move(options)) {}

Run::~Run() = default;

bool Run::start() {
    last_ = steadySeconds();
    if (!o_.dumpLines.empty()) {
        // Dumps at several frames are streamed, one line each, so a long run never holds them all.
        dumpLines_.open(o_.dumpLines, std::ios::binary | std::ios::trunc);
        if (!dumpLines_) {
            std::fprintf(stderr, "gatewarden: cannot write dump lines '%s'\n", o_.dumpLines.c_str());
            status_ = kExitFailure;
            return false;
        }
    }
    return true;
}

bool Run::frame() {
    const uint64_t counted = o_.stayInScene ? framesInScene_ : frames_;
    if (engine_.quitRequested() || (o_.frames && counted >= *o_.frames)) return false;
    float dt = o_.dt.value_or(1.0f / 60.0f);
    if (o_.realTime) {
        const double now = steadySeconds();
        dt = frames_ == 0 ? 1.0f / 60.0f : float(now - last_);
        last_ = now;
    }
    engine_.step(dt);
    ++frames_;
    if (o_.stayInScene) {
        if (engine_.sceneName() == o_.scene && !engine_.quitRequested()) {
            ++framesInScene_;
        } else {
            engine_.cancelQuit();
            if (std::string err = engine_.loadSceneNow(o_.scene); !err.empty()) {
                std::fprintf(stderr, "gatewarden: scene '%s' cannot be loaded again:\n%s\n", o_.scene.c_str(),
                             err.c_str());
                status_ = kExitBadData;
                return false;
            }
            ++reentries_;
        }
    }
    if (dumpLines_.is_open()) {
        bool due = o_.dumpEvery && frames_ % o_.dumpEvery == 0;
        if (nextDumpAt_ < o_.dumpAt.size() && o_.dumpAt[nextDumpAt_] == frames_) {
            due = true;
            ++nextDumpAt_;
        }
        if (due) dumpLines_ << dumpJson(dumpScene(engine_)) << '\n' << std::flush;
    }
    // A run without a picture and without an end must still end.
    return o_.realTime || o_.frames || renderer_ || frames_ < 10'000'000;
}

int Run::finish() {
    if (status_ != 0) return status_;
    if (o_.stayInScene)
        std::fprintf(stderr, "gatewarden: %llu of %llu frames in scene '%s', %llu re-entries\n",
                     static_cast<unsigned long long>(framesInScene_), static_cast<unsigned long long>(frames_),
                     o_.scene.c_str(), static_cast<unsigned long long>(reentries_));
    int status = 0;
    if (renderer_ && !o_.screenshot.empty() && o_.screenshotFrame == 0) {
        std::string err;
        if (!renderer_->saveScreenshot(o_.screenshot, err)) {
            std::fprintf(stderr, "gatewarden: screenshot failed: %s\n", err.c_str());
            status = kExitFailure;
        }
    }
    if (dumpLines_.is_open()) {
        dumpLines_.close();
        if (!dumpLines_) {
            std::fprintf(stderr, "gatewarden: cannot write dump lines '%s'\n", o_.dumpLines.c_str());
            status = kExitFailure;
        }
    }
    if (!o_.dump.empty() && !writeOutput(o_.dump, dumpJson(dumpScene(engine_), 1) + "\n")) {
        std::fprintf(stderr, "gatewarden: cannot write dump '%s'\n", o_.dump.c_str());
        status = kExitFailure;
    }
    return status;
}

bool writeOutput(const std::string& path, const std::string& text) {
    if (std::error_code ec; std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return bool(out);
    }
    std::string err;
    if (writeFileAtomic(path, text, &err)) return true;
    std::fprintf(stderr, "gatewarden: %s\n", err.c_str());
    return false;
}

namespace {

int playBlocking(std::unique_ptr<Engine> engine, std::unique_ptr<Run> run) {
    if (!run->start()) return run->finish();
    while (run->frame()) {
    }
    const int status = run->finish();
    run.reset();
    engine.reset();
    return status;
}

#ifdef __EMSCRIPTEN__
// The browser's side of a run: the page learns of every new scene (its first frame is drawn
// then) and can read the scene as JSON through gatewarden_dump().
struct BrowserRun {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Run> run;
    std::string scene;
    std::string dump;
};
BrowserRun* browserRun = nullptr;

void browserFrame() {
    BrowserRun& b = *browserRun;
    const double start = emscripten_get_now();
    const bool more = b.run->frame();
    if (b.engine->sceneName() != b.scene) {
        // A scene is loaded at the start of a frame and drawn in it: this frame's time is the
        // scene's load with its first picture (sprites not made ahead are rasterised now).
        b.scene = b.engine->sceneName();
        EM_ASM({ if (Module.gwOnScene) Module.gwOnScene(UTF8ToString($0), $1); }, b.scene.c_str(),
               emscripten_get_now() - start);
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int status = b.run->finish();
    delete browserRun;
    browserRun = nullptr;
    EM_ASM({ Module.gwEnded = true; });
    emscripten_force_exit(status);
}

bool inBrowser() { return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined'; }); }
#endif

}  // namespace

int play(std::unique_ptr<Engine> engine, std::unique_ptr<Run> run) {
#ifdef __EMSCRIPTEN__
    if (inBrowser()) {
        if (!run->start()) return run->finish();
        browserRun = new BrowserRun{std::move(engine), std::move(run), {}, {}};
        // main() returns now; the page learns that the game goes on (its end comes through exit).
        EM_ASM({ Module.gwRunning = true; });
        emscripten_set_main_loop(browserFrame, 0, 0);
        return 0;
    }
#endif
    return playBlocking(std::move(engine), std::move(run));
}

}  // namespace gw::app

#ifdef __EMSCRIPTEN__
// The page's window into a running game, for its tests: the scene as JSON (as --dump writes it),
// where a world point shows (as "x y", fractions of the canvas, as touches report them) and the
// frame count; "" or -1 when no run is going.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gatewarden_dump() {
    using gw::app::browserRun;
    if (!browserRun) return "";
    browserRun->dump = gw::dumpJson(gw::dumpScene(*browserRun->engine));
    return browserRun->dump.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* gatewarden_world_to_view(float x, float y) {
    using gw::app::browserRun;
    static char text[64];
    text[0] = 0;
    if (!browserRun) return text;
    const gw::Engine& e = *browserRun->engine;
    const gw::Camera* cam = e.mainCamera();
    if (!cam) return text;
    const gw::Vec2 p = cam->worldToScreen({x, y, 0}, e.screen);
    std::snprintf(text, sizeof text, "%.6f %.6f", p.x / float(e.screen.width), p.y / float(e.screen.height));
    return text;
}

extern "C" EMSCRIPTEN_KEEPALIVE double gatewarden_frame() {
    using gw::app::browserRun;
    return browserRun ? double(browserRun->engine->frameCount()) : -1.0;
}
#endif
