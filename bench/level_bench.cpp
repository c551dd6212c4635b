// One wave of 2,000 enemies on Example_Scene, headless: the cost of a frame with the whole wave
// out on both roads (walking, life bars, animators, trigger bodies), towers aside.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Master_Instance.h"
#include "core/waves.h"
#include "enemies/PathFollower.h"
#include "platform/log.h"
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
    const char* kinds[] = {"enemy1", "enemy2", "enemy1", "enemy3"};
    std::vector<support::WaveEntry> entries;
    for (int i = 0; i < kEnemies; ++i) entries.push_back({kinds[i % 4], 1.0f, 20, i % 2 ? "r1" : "r2"});
    gw::ObjectRef holder = scene.spawn("bench_waves");
    auto& wave = support::addWave(scene, holder, "big", entries);
    Quorlin::Master_Instance& level = support::levelController(scene);
    level.createWave({holder, wave.object()}, 1);
    for (int i = 0; i < kEnemies; ++i) level.Instantiate_Enemy();

    gw::Random spread(7);
    for (int i = 0; i < kEnemies; ++i) {
        gw::ObjectRef e = scene.find("Enemy" + std::to_string(i));
        auto* f = e->getComponent<Quorlin::PathFollower>();
        const int k = spread.rangeInt(0, int(f->path.size()) - 3);  // not on the last stretches to the gate
        const gw::Vec3 a = f->path[size_t(k)]->transform.position(), b = f->path[size_t(k) + 1]->transform.position();
        const float t = spread.value();
        e->transform.setPosition(a + (b - a) * t);
        f->currentPoint = k + 1;
    }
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

int main(int argc, char** argv) {
    gw::Log::setEchoLevel(gw::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
