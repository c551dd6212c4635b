#pragma once
// Helpers for tests and benchmarks of a level: wave definitions made in code, labels, the
// level controller.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "level/Master_Instance.h"
#include "core/waves.h"
#include "enemies/PathFollower.h"
#include "platform/ui.h"
#include "tests/support/test_scene.h"

namespace support {

/// Every level scene of the test data (those with an end panel and a level controller), sorted.
inline std::vector<std::string> levelScenes() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(std::string(GW_TEST_DATA_DIR) + "/scenes")) {
        if (f.path().extension() != ".json") continue;
        const std::string name = f.path().stem().string();
        TestScene scene;
        if (scene.load(name).empty() && scene.find("UI_Exit") && scene.find("Instance_Point")) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// The phone variant of a level ("Phone_..." scenes).
inline bool isPhone(const std::string& scene) { return scene.rfind("Phone_", 0) == 0; }

/// One enemy of a wave: type, speed, life, road.
struct WaveEntry {
    std::string type;
    float speed = 1.0f;
    int life = 10;
    std::string road;
};

/// An object `name` under `holder` carrying a wave of `entries` that waits `delay` seconds.
inline Quorlin::waves& addWave(TestScene& scene, gw::ObjectRef holder, std::string name,
                               const std::vector<WaveEntry>& entries, int delay = 0) {
    gw::ObjectRef obj = scene.spawn(std::move(name), {}, holder);
    auto& w = scene.add<Quorlin::waves>(obj);
    w.delay = delay;
    for (const WaveEntry& e : entries) {
        w.enemyList.push_back(e.type);
        w.speedList.push_back(e.speed);
        w.lifeList.push_back(e.life);
        w.pathList.push_back(e.road);
    }
    return w;
}

/// The text of the label `name` ("" when there is none).
inline std::string label(const TestScene& scene, const char* name) {
    const auto* t = scene.find(name)->getComponent<gw::Text>();
    return t ? t->text : std::string();
}

inline void setLabel(TestScene& scene, const char* name, std::string text) {
    scene.find(name)->getComponent<gw::Text>()->text = std::move(text);
}

inline Quorlin::Master_Instance& levelController(const TestScene& scene) {
    return *scene.find("Instance_Point")->getComponent<Quorlin::Master_Instance>();
}

/// A wave of `count` enemies (the three kinds, both roads) created by the level controller
/// itself, then spread along the roads as if it had been walking a while (never on the last
/// stretches to the gate). For benchmarks of a busy field.
inline void spreadWave(TestScene& scene, int count, float speed, int life) {
    const char* kinds[] = {"enemy1", "enemy2", "enemy1", "enemy3"};
    std::vector<WaveEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({kinds[i % 4], speed, life, i % 2 ? "r1" : "r2"});
    gw::ObjectRef holder = scene.spawn("bench_waves");
    auto& wave = addWave(scene, holder, "big", entries);
    Quorlin::Master_Instance& level = levelController(scene);
    level.createWave({holder, wave.object()}, 1);
    for (int i = 0; i < count; ++i) level.Instantiate_Enemy();
    gw::Random spread(7);
    for (int i = 0; i < count; ++i) {
        gw::ObjectRef e = scene.find("Enemy" + std::to_string(i));
        auto* f = e->getComponent<Quorlin::PathFollower>();
        const int k = spread.rangeInt(0, int(f->path.size()) - 3);
        const gw::Vec3 a = f->path[size_t(k)]->transform.position(), b = f->path[size_t(k) + 1]->transform.position();
        e->transform.setPosition(a + (b - a) * spread.value());
        f->currentPoint = k + 1;
    }
}

}  // namespace support
