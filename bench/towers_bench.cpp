// Example_Scene at its busiest, headless: 30 towers of both kinds (half of them with fire)
// shooting into one wave of 2,000 enemies spread along both roads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/Master_Instance.h"
#include "enemies/PathFollower.h"
#include "support/level.h"
#include "support/test_scene.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"

namespace {

constexpr int kEnemies = 2000;
constexpr int kTowers = 30;

// Points along a road's waypoints at `n` equal steps of its length, each pushed `side` units to
// one side of the road (alternating).
std::vector<gw::Vec2> besideRoad(const std::vector<gw::ObjectRef>& path, int n, float side) {
    std::vector<gw::Vec2> pts;
    for (const gw::ObjectRef& p : path) pts.push_back(p->transform.position().xy());
    float length = 0;
    for (size_t i = 1; i < pts.size(); ++i) length += (pts[i] - pts[i - 1]).length();
    std::vector<gw::Vec2> out;
    for (int k = 0; k < n; ++k) {
        float want = length * (float(k) + 0.5f) / float(n);
        for (size_t i = 1; i < pts.size(); ++i) {
            const gw::Vec2 d = pts[i] - pts[i - 1];
            const float l = d.length();
            if (want > l && i + 1 < pts.size()) {
                want -= l;
                continue;
            }
            const gw::Vec2 dir = d * (1.0f / l);
            const float s = (k % 2 ? side : -side);
            out.push_back(pts[i - 1] + dir * want + gw::Vec2{-dir.y * s, dir.x * s});
            break;
        }
    }
    return out;
}

void fillLevel(support::TestScene& scene) {
    if (std::string e = scene.load("Example_Scene"); !e.empty()) throw std::runtime_error(e);
    scene.step();
    support::setLabel(scene, "Life", "100000");
    Quorlin::Master_Instance& level = support::levelController(scene);

    // The towers, as a construction site builds them.
    std::vector<gw::Vec2> spots = besideRoad(level.GeneratePath("r1"), kTowers / 2, 1.3f);
    for (gw::Vec2 p : besideRoad(level.GeneratePath("r2"), kTowers - kTowers / 2, 1.3f)) spots.push_back(p);
    for (int i = 0; i < kTowers; ++i) {
        const std::string kind = i % 2 ? "MT" : "AT";
        gw::ObjectRef t = scene.instantiate(kind + "/" + kind + "0", {spots[size_t(i)].x, spots[size_t(i)].y, 0});
        if (!t) throw std::runtime_error("no tower template " + kind);
        t->setName(kind + "0");
        if (auto* a = t->getComponent<Quorlin::AT_Controller>()) a->fire = i % 4 == 0;
        if (auto* m = t->getComponent<Quorlin::MT_Controller>()) m->fire = i % 4 == 1;
    }

    // One wave, created by the level controller, then spread along the roads as if walking for a
    // while; enough life that the field stays full while it is measured.
    support::spreadWave(scene, kEnemies, 0.6f, 1000000);
    scene.advance(2.0f);  // set-up done, every tower has shot
}

void BM_PeakFrameTowersAndAWaveOf2000(benchmark::State& state) {
    support::TestScene scene;
    fillLevel(scene);
    for (auto _ : state) scene.step();
    size_t shots = 0;
    for (const gw::ObjectRef& o : scene.engine().allObjects()) shots += o->name() == "Arrow" || o->name() == "Magic";
    state.counters["enemies"] = double(scene.engine().countWithTag("Respawn"));
    state.counters["projectiles"] = double(shots);
    size_t busy = 0;
    for (const gw::ObjectRef& o : scene.engine().allObjects()) {
        if (auto* a = o->getComponent<Quorlin::AT_Controller>()) busy += !a->enemies.empty();
        if (auto* m = o->getComponent<Quorlin::MT_Controller>()) busy += !m->enemies.empty();
    }
    state.counters["towersInRange"] = double(busy);
}
BENCHMARK(BM_PeakFrameTowersAndAWaveOf2000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
