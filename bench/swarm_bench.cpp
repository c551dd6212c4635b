// The "swarm" stress workload through the engine seam, as game code would write it: one object
// per enemy, tower and projectile, components with per-frame callbacks, trigger colliders for the
// tower ranges and the hits, the tower's list kept from enter and exit events, and objects
// destroyed and created through the engine. Components are set up before they join the world;
// the engine runs from in-memory defaults (no data or per-user folder).
//
// usage: swarm_bench [N]   prints "RESULT,gatewarden,N,ms_per_frame,kills,shots,alive" and a DIAG line.
//
// The workload's frame is: enemies move, projectiles move, towers fire, then contacts. The
// engine's frame runs the physics step (contacts) before the per-frame callbacks, so frame k's
// callbacks are followed by frame k+1's contacts: the same sequence, shifted by half a frame.
// Every engine frame is one 1/60 s physics step and one round of callbacks, so the 1,200 timed
// frames hold 1,200 of each.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace {

constexpr int kRoads = 8, kWps = 12, kTowers = 200, kCols = 20, kRows = 10;
constexpr int kWarm = 60, kFrames = 1200, kFireEvery = 54, kLife = 5;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kEnemyR = 0.2f, kTowerR = 2.0f, kProjR = 0.15f, kProjSpeed = 4.0f;
// Layers: ranges, enemies and projectiles; only range-enemy and projectile-enemy meet.
constexpr int kRangeLayer = 8, kEnemyLayer = 9, kProjLayer = 11;

gw::Vec2 waypoint[kRoads][kWps];

struct Counters {
    long kills = 0, shots = 0, hits = 0, leaks = 0, enters = 0, exits = 0;
};
Counters counters;
bool counting = false;
long nextEnemy = 0;

class Enemy;
gw::ObjectRef spawnEnemy(gw::Engine& engine, int slot, int wp);

/// Walks its road at its slot's speed; at the last waypoint it leaves and a new one starts.
class Enemy final : public gw::Component {
public:
    int slot = 0;
    int road = 0;
    int next = 1;  // waypoint it heads for
    float speed = 0.5f;
    int life = kLife;

    /// Takes one life; at none left the enemy goes and a new one starts at the road's beginning.
    void hit() {
        if (--life > 0) return;
        if (counting) ++counters.kills;
        destroy(object());
        spawnEnemy(engine(), slot, 0);
    }

protected:
    void Update() override {
        gw::Transform& t = transform();
        const gw::Vec3 p = t.position();
        const gw::Vec2 to = waypoint[road][next];
        const float dx = to.x - p.x, dy = to.y - p.y;
        const float step = speed * kDt;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= step * step) {
            t.setPosition({to.x, to.y, p.z});
            if (++next == kWps) {
                ++counters.leaks;
                destroy(object());
                spawnEnemy(engine(), slot, 0);
            }
        } else {
            const float s = step / std::sqrt(d2);
            t.setPosition({p.x + dx * s, p.y + dy * s, p.z});
        }
    }
};

/// Flies at its target; gone with it; on touching any enemy takes one life from it.
class Projectile final : public gw::Component {
public:
    gw::Ref<Enemy> target;

protected:
    void Update() override {
        Enemy* e = target.get();
        if (!e || e->gameObject().destroying()) {
            destroy(object());
            return;
        }
        gw::Transform& t = transform();
        const gw::Vec3 p = t.position(), to = e->transform().position();
        const float dx = to.x - p.x, dy = to.y - p.y, d2 = dx * dx + dy * dy;
        const float step = kProjSpeed * kDt;
        if (d2 <= step * step) {
            t.setPosition({to.x, to.y, p.z});
        } else {
            const float s = step / std::sqrt(d2);
            t.setPosition({p.x + dx * s, p.y + dy * s, p.z});
        }
    }
    void OnTriggerEnter2D(gw::Collider2D& other) override {
        if (gameObject().destroying()) return;  // spent on an earlier contact of this step
        auto* e = other.gameObject().getComponent<Enemy>();
        if (!e || e->life <= 0) return;  // killed earlier in this step
        if (counting) ++counters.hits;
        destroy(object());
        e->hit();
    }
};

/// Keeps the enemies in its range in the order they entered; fires at the last one every 54 frames.
class Tower final : public gw::Component {
public:
    std::vector<gw::Ref<Enemy>> inRange;
    int frames = 0;

protected:
    void Update() override {
        if (++frames < kFireEvery) return;
        frames = 0;
        for (auto it = inRange.rbegin(); it != inRange.rend(); ++it) {
            Enemy* e = it->get();
            if (!e || e->gameObject().destroying()) continue;
            if (counting) ++counters.shots;
            const gw::Vec3 p = transform().position();
            gw::ObjectRef shot = engine().createObject("Projectile");
            shot->setLayer(kProjLayer);
            shot->transform.setPosition(p);
            shot->addComponent<gw::Rigidbody2D>([](gw::Rigidbody2D& b) { b.bodyType = "Kinematic"; });
            shot->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) {
                c.radius = kProjR;
                c.isTrigger = true;
            });
            shot->addComponent<Projectile>([e](Projectile& s) { s.target = e; });
            return;
        }
    }
    void OnTriggerEnter2D(gw::Collider2D& other) override {
        if (auto* e = other.gameObject().getComponent<Enemy>()) {
            inRange.push_back(e);
            if (counting) ++counters.enters;
        }
    }
    void OnTriggerExit2D(gw::Collider2D& other) override {
        auto* e = other.gameObject().getComponent<Enemy>();
        if (!e) return;
        const gw::Ref<Enemy> leaving(e);  // compared by handle: no look-up per entry
        for (size_t i = 0; i < inRange.size(); ++i) {
            if (inRange[i] == leaving) {
                inRange.erase(inRange.begin() + long(i));
                if (counting) ++counters.exits;
                return;
            }
        }
    }
};

gw::ObjectRef spawnEnemy(gw::Engine& engine, int slot, int wp) {
    gw::ObjectRef e = engine.createObject("Enemy" + std::to_string(nextEnemy++));
    e->setTag("Respawn");
    e->setLayer(kEnemyLayer);
    const int road = slot % kRoads;
    e->transform.setPosition({waypoint[road][wp].x, waypoint[road][wp].y, 0});
    e->addComponent<gw::Rigidbody2D>([](gw::Rigidbody2D& b) {
        b.bodyType = "Kinematic";
        b.gravityScale = 0;
    });
    e->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) {
        c.radius = kEnemyR;
        c.isTrigger = true;
    });
    e->addComponent<Enemy>([&](Enemy& en) {
        en.slot = slot;
        en.road = road;
        en.next = wp + 1;
        en.speed = 0.5f + float(slot % 5) * 0.1f;
    });
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: swarm_bench [N]   (N enemies, N > 0)\n");
        return 64;
    }
    gw::Log::setEchoLevel(gw::LogLevel::Error);
    for (int r = 0; r < kRoads; ++r)
        for (int k = 0; k < kWps; ++k)
            waypoint[r][k] = {float(-18.0 + 3.0 * k), float(-9.0 + 2.25 * r + 0.8 * std::sin(double(k + r)))};

    gw::Engine engine(gw::EngineConfig::inMemory());
    engine.time().fixedDeltaTime = kDt;
    gw::Physics2D& physics = engine.addSystem<gw::Physics2D>(engine);
    for (auto [a, b] : {std::pair{kRangeLayer, kRangeLayer}, {kRangeLayer, kProjLayer}, {kEnemyLayer, kEnemyLayer},
                        {kProjLayer, kProjLayer}})
        physics.ignoreLayerCollision(a, b);

    for (int i = 0; i < n; ++i) spawnEnemy(engine, i, (i * 7) % 11);
    std::vector<Tower*> towers;
    for (int t = 0; t < kTowers; ++t) {
        const int c = t % kCols, r = t / kCols;
        gw::ObjectRef obj = engine.createObject("Tower");
        obj->setLayer(kRangeLayer);
        obj->transform.setPosition({-17.1f + float(c) * (34.2f / (kCols - 1)), -9.0f + float(r) * (18.0f / (kRows - 1)), 0});
        obj->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& range) {
            range.radius = kTowerR;
            range.isTrigger = true;
        });
        towers.push_back(&obj->addComponent<Tower>());
    }

    for (int f = 0; f < kWarm; ++f) engine.step(kDt);
    counters.leaks = 0;
    counting = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) engine.step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    counting = false;
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / kFrames;

    long inRange = 0;
    for (Tower* t : towers) inRange += long(t->inRange.size());
    long projectiles = 0;
    for (const gw::ObjectRef& o : engine.allObjects()) projectiles += o->getComponent<Projectile>() != nullptr;
    const size_t alive = engine.countWithTag("Respawn");
    std::printf("RESULT,gatewarden,%d,%.4f,%ld,%ld,%zu\n", n, ms, counters.kills, counters.shots, alive);
    std::printf("DIAG gatewarden N=%d hits=%ld leaks=%ld enters=%ld exits=%ld proj_alive=%ld tower_list_total=%ld\n", n,
                counters.hits, counters.leaks, counters.enters, counters.exits, projectiles, inRange);
    return 0;
}
