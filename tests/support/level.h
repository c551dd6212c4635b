#pragma once
// Helpers for tests and benchmarks of a level: wave definitions made in code, labels, the
// level controller.
#include <string>
#include <vector>

#include "core/Master_Instance.h"
#include "core/waves.h"
#include "platform/ui.h"
#include "tests/support/test_scene.h"

namespace support {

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

}  // namespace support
