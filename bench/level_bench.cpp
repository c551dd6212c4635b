// One wave of 2,000 enemies on Example_Scene, headless: the cost of a frame with the whole wave
// out on both roads (walking, life bars, animators, trigger bodies), towers aside.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "level/Master_Instance.h"
#include "support/level.h"
#include "support/test_scene.h"

namespace {

constexpr int kEnemies = 2000;

/// Example_Scene with a wave of `kEnemies` created by the level controller itself, then spread
/// along the roads as if it had been walking for a while; lives enough that nobody ends the level.
void fillLevel(support::TestScene& scene) {
    if (std::string e = scene.load("Example_Scene"); !e.empty()) throw std::runtime_error(e);
    scene.step();
    support::setLabel(scene, "Life", "100000");
    support::spreadWave(scene, kEnemies, 1.0f, 20);
    scene.advance(1.0f);  // set-up done, everyone walking
}

void BM_FrameWithAWaveOf2000Enemies(benchmark::State& state) {
    support::TestScene scene;
    fillLevel(scene);
    size_t alive = 0;
    for (auto _ : state) {
        scene.step();
        alive = scene.engine().countWithTag("Respawn");
    }
    state.counters["enemies"] = double(alive);
}
// 200 frames: 4 s of play, before the first enemies reach the gate.
BENCHMARK(BM_FrameWithAWaveOf2000Enemies)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
