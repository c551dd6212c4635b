// How fast a scene appears: the first picture of Example_Scene drawn off-screen (engine, renderer,
// scene load and the first frame, in process and as a whole process), and the longest frame of the
// fade from the main menu into the level. Every run starts a fresh engine; "cold" runs get an empty
// per-user folder, "warm" runs one that a run before them filled.
//
// The machine is shared, so each figure is repeated: read the median and the min/max spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 7;

struct Game {
    std::unique_ptr<gw::Engine> engine;
    gw::Renderer* renderer = nullptr;
};

/// Trees older than the worker pool rasterise on one core, whatever is asked.
template <class Options> void setThreads(Options& opt, int threads) {
    if constexpr (requires { opt.rasterThreads; }) opt.rasterThreads = threads;
}

/// The engine as the runner builds it for `--offscreen WxH`.
Game startGame(const std::filesystem::path& pref, int w, int h, int threads) {
    gw::EngineConfig cfg;
    cfg.dataDir = GW_TEST_DATA_DIR;
    cfg.persistentDir = pref.string();
    Game g;
    g.engine = std::make_unique<gw::Engine>(cfg);
    g.engine->addSystem<gw::Physics2D>(*g.engine);
    g.engine->addSystem<gw::Input>();
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    opt.width = w;
    opt.height = h;
    setThreads(opt, threads);
    std::string error;
    auto r = gw::Renderer::create(*g.engine, opt, error);
    if (!r) return g;
    g.renderer = r.get();
    g.engine->addSystem(std::move(r));
    return g;
}

enum class Cache { Cold, Warm };

// In process: from the engine's creation to the end of the first frame of Example_Scene.
void firstFrame(benchmark::State& state, int w, int h, Cache cache, int threads) {
    for (auto _ : state) {
        support::TempFolder pref("gw-bench-");
        if (cache == Cache::Warm) {
            Game g = startGame(pref.path(), w, h, threads);
            if (!g.renderer || !g.engine->loadSceneNow("Example_Scene").empty()) {
                state.SkipWithError("cannot draw Example_Scene");
                return;
            }
            g.engine->step(1.0f / 60.0f);
        }
        const auto t0 = Clock::now();
        Game g = startGame(pref.path(), w, h, threads);
        if (!g.renderer || !g.engine->loadSceneNow("Example_Scene").empty()) {
            state.SkipWithError("cannot draw Example_Scene");
            return;
        }
        g.engine->step(1.0f / 60.0f);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        state.counters["rasters"] = double(g.renderer->stats().spriteRasters);
    }
}

// Whole process, as a player meets it: `gatewarden --scene Example_Scene --offscreen WxH --frames 1`.
void wholeProcess(benchmark::State& state, int w, int h, Cache cache) {
    for (auto _ : state) {
        support::TempFolder pref("gw-bench-");
        const std::string cmd = "GATEWARDEN_PREF_DIR='" + pref.path().string() + "' '" GW_RUNNER
                                "' --scene Example_Scene --offscreen " +
                                std::to_string(w) + "x" + std::to_string(h) + " --frames 1 >/dev/null 2>&1";
        if (cache == Cache::Warm && std::system(cmd.c_str()) != 0) {
            state.SkipWithError("the runner failed");
            return;
        }
        const auto t0 = Clock::now();
        const int rc = std::system(cmd.c_str());
        const auto t1 = Clock::now();
        if (rc != 0) {
            state.SkipWithError("the runner failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

// The main menu's start button pressed, then every frame until a second after the level came:
// the longest one (the level's first frame is among them) is the figure. Frames are paced at 60 a
// second, as a window's are, so that work in the background gets the wall time it has in play;
// a frame's figure is its own work, without the pause after it.
void menuToLevelFade(benchmark::State& state, int w, int h, int threads) {
    for (auto _ : state) {
        support::TempFolder pref("gw-bench-");
        Game g = startGame(pref.path(), w, h, threads);
        if (!g.renderer || !g.engine->loadSceneNow("MainMenu").empty()) {
            state.SkipWithError("cannot draw MainMenu");
            return;
        }
        constexpr float dt = 1.0f / 60.0f;
        for (int i = 0; i < 30; ++i) g.engine->step(dt);
        gw::ObjectRef start = g.engine->find("Start");
        gw::Component* button = nullptr;
        if (start)
            for (const auto& c : start->components())
                if (g.engine->invoke(*c, "Exit")) button = c.get();
        if (!button) {
            state.SkipWithError("no start button");
            return;
        }
        double longest = 0;
        int afterLevel = -1;
        for (int i = 0; i < 600 && afterLevel < 60; ++i) {
            const auto t0 = Clock::now();
            g.engine->step(dt);
            const auto t1 = Clock::now();
            longest = std::max(longest, std::chrono::duration<double>(t1 - t0).count());
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
            if (afterLevel >= 0 || g.engine->sceneName() == "Example_Scene") ++afterLevel;
        }
        if (afterLevel < 0) {
            state.SkipWithError("the level never came");
            return;
        }
        state.SetIterationTime(longest);
    }
}

void spread(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond);
}

// threads 0: every core; 1: rasterised on the render thread alone.
BENCHMARK_CAPTURE(firstFrame, 720p_cold_allcores, 1280, 720, Cache::Cold, 0)->Apply(spread);
BENCHMARK_CAPTURE(firstFrame, 720p_cold_onecore, 1280, 720, Cache::Cold, 1)->Apply(spread);
BENCHMARK_CAPTURE(firstFrame, 720p_warm, 1280, 720, Cache::Warm, 0)->Apply(spread);
BENCHMARK_CAPTURE(firstFrame, 2160p_cold_allcores, 3840, 2160, Cache::Cold, 0)->Apply(spread);
BENCHMARK_CAPTURE(firstFrame, 2160p_cold_onecore, 3840, 2160, Cache::Cold, 1)->Apply(spread);
BENCHMARK_CAPTURE(firstFrame, 2160p_warm, 3840, 2160, Cache::Warm, 0)->Apply(spread);
BENCHMARK_CAPTURE(wholeProcess, 720p_cold, 1280, 720, Cache::Cold)->Apply(spread);
BENCHMARK_CAPTURE(wholeProcess, 720p_warm, 1280, 720, Cache::Warm)->Apply(spread);
BENCHMARK_CAPTURE(wholeProcess, 2160p_cold, 3840, 2160, Cache::Cold)->Apply(spread);
BENCHMARK_CAPTURE(wholeProcess, 2160p_warm, 3840, 2160, Cache::Warm)->Apply(spread);
BENCHMARK_CAPTURE(menuToLevelFade, 720p_longest_frame, 1280, 720, 0)->Apply(spread);
BENCHMARK_CAPTURE(menuToLevelFade, 2160p_longest_frame, 3840, 2160, 0)->Apply(spread);

}  // namespace
