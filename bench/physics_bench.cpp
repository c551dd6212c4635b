// One physics step with its trigger callbacks: moving trigger colliders (walking enemies)
// against 200 static trigger zones (tower ranges of radius 2) spread over the 19.2 x 10.8 map.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/physics.h"
#include "support/test_scene.h"

namespace {

// Counts the callbacks of one zone, so that the report can show how many contacts began and ended
// per step.
class ZoneCounter final : public gw::Component {
public:
    long enters = 0, exits = 0;

protected:
    void OnTriggerEnter2D(gw::Collider2D&) override { ++enters; }
    void OnTriggerExit2D(gw::Collider2D&) override { ++exits; }
};

// Plain data, not a component: the benchmark moves the object itself, outside the timed part.
struct Mover {
    gw::ObjectRef obj;
    gw::Vec2 v;
};

void BM_PhysicsStep(benchmark::State& state) {
    constexpr int kTower = 8, kEnemies = 9;
    constexpr float kHalfW = 9.6f, kHalfH = 5.4f;
    support::TestScene scene;
    gw::Physics2D& physics = scene.physics();
    // With pairs inside each layer ignored, only an enemy against a zone can touch.
    physics.ignoreLayerCollision(kTower, kTower);
    physics.ignoreLayerCollision(kEnemies, kEnemies);

    std::vector<ZoneCounter*> zones;
    // A grid of 20 columns and 10 rows, 0.96 by 1.08 units apart, with the first zone at (-9.12,
    // -4.86). At radius 2 the zones overlap heavily: about 12 of them cover a point away from the
    // edges.
    for (int i = 0; i < 200; ++i) {
        const float x = -kHalfW + (float(i % 20) + 0.5f) * (2 * kHalfW / 20);
        const float y = -kHalfH + (float(i / 20) + 0.5f) * (2 * kHalfH / 10);
        gw::ObjectRef z = scene.spawn("zone", {x, y, 0});
        z->setLayer(kTower);
        auto& c = scene.add<gw::CircleCollider2D>(z);
        c.radius = 2.0f;
        c.isTrigger = true;
        zones.push_back(&scene.add<ZoneCounter>(z));
    }
    // The fixed seed gives every run the same starting places and directions.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> ux(-kHalfW, kHalfW), uy(-kHalfH, kHalfH), angle(0, 6.2831853f);
    std::vector<Mover> movers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        gw::ObjectRef e = scene.spawn("Enemy", {ux(rng), uy(rng), 0});
        e->setLayer(kEnemies);
        auto& c = scene.add<gw::CircleCollider2D>(e);
        c.radius = 0.2f;
        c.isTrigger = true;
        const float a = angle(rng);
        movers.push_back({e, {std::cos(a), std::sin(a)}});  // one unit per second
    }
    scene.step();
    // Enemies that start inside a zone enter it in that first step, which would swamp the
    // crossings being counted.
    for (ZoneCounter* z : zones) z->enters = z->exits = 0;  // not the contacts of the first step

    const float dt = scene.engine().time().fixedDeltaTime;
    for (auto _ : state) {
        // Moving the enemies is the benchmark's own work, so the clock stops for it.
        state.PauseTiming();
        for (Mover& m : movers) {
            gw::Vec3 p = m.obj->transform.position() + gw::Vec3(m.v.x * dt, m.v.y * dt, 0);
            // An enemy that leaves one side returns on the opposite one: x = 9.61 becomes -9.59.
            // That keeps the whole crowd over the zones however many iterations run.
            if (p.x < -kHalfW) p.x += 2 * kHalfW;
            if (p.x > kHalfW) p.x -= 2 * kHalfW;
            if (p.y < -kHalfH) p.y += 2 * kHalfH;
            if (p.y > kHalfH) p.y -= 2 * kHalfH;
            m.obj->transform.setPosition(p);
        }
        state.ResumeTiming();
        // Called directly instead of through scene.step(), so the rest of a frame is not in the
        // figure.
        physics.physicsStep(scene.engine());
    }
    long enters = 0, exits = 0;
    for (ZoneCounter* z : zones) {
        enters += z->enters;
        exits += z->exits;
    }
    // kAvgIterations divides the totals by the number of iterations.
    state.counters["enters/step"] = benchmark::Counter(double(enters), benchmark::Counter::kAvgIterations);
    state.counters["exits/step"] = benchmark::Counter(double(exits), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

}  // namespace

// Fits the times against the enemy count as linear growth, using the n passed to SetComplexityN.
BENCHMARK(BM_PhysicsStep)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
