// Drawing alone, off-screen in the software renderer: Example_Scene3 in a busy stretch (30
// enemies walking both roads, the fade-in over) at 1280x720, 1920x1080 and 3840x2160. Each
// iteration is one engine frame; only the renderer's own part of it is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/render.h"
#include "support/level.h"
#include "support/test_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The renderer with a stopwatch around its frame.
class TimedRenderer final : public gw::System {
public:
    explicit TimedRenderer(std::unique_ptr<gw::Renderer> r) : r_(std::move(r)) {}
    void render(gw::Engine& e) override {
        const auto t0 = Clock::now();
        r_->render(e);
        last = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    void sceneLoaded(gw::Engine& e) override { r_->sceneLoaded(e); }
    void scenePreparing(gw::Engine& e, std::string_view name) override { r_->scenePreparing(e, name); }
    gw::Renderer& renderer() { return *r_; }
    double last = 0;

private:
    std::unique_ptr<gw::Renderer> r_;
};

void busyLevel(benchmark::State& state, int w, int h) {
    support::TestScene scene;
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    opt.width = w;
    opt.height = h;
    opt.spriteStore = false;
    std::string error;
    auto r = gw::Renderer::create(scene.engine(), opt, error);
    if (!r) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& timed = scene.engine().addSystem<TimedRenderer>(std::move(r));
    if (error = scene.load("Example_Scene3"); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    scene.step();
    support::setLabel(scene, "Life", "100000");
    support::spreadWave(scene, 30, 0.5f, 1000);
    scene.advance(3.0f);  // the fade-in over, every sprite size rasterised
    for (auto _ : state) {
        scene.step();
        state.SetIterationTime(timed.last);
    }
    state.counters["drawn"] = double(timed.renderer().stats().drawn);
    state.counters["enemies"] = double(scene.engine().countWithTag("Respawn"));
}

BENCHMARK_CAPTURE(busyLevel, 1280x720, 1280, 720)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(busyLevel, 1920x1080, 1920, 1080)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(busyLevel, 3840x2160, 3840, 2160)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
