#pragma once
// Small components for tests: they record what the engine does to them.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/sprite.h"

namespace support {

/// Every hook and method call of every Probe, in order: "name:Hook".
std::vector<std::string>& journal();

class Probe : public gw::Component {
public:
    int life = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string label;
    gw::Vec3 point{};
    gw::Color tint{};
    gw::ObjectRef target;
    std::vector<gw::ObjectRef> list;
    gw::Ref<gw::SpriteRenderer> sprite;

    int lifeSeenAtStart = -1;  // what Start saw of `life`
    int ticks = 0;
    int pings = 0;

    void tick();
    void ping();

protected:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override;
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void note(const char* what) { journal().push_back(gameObject().name() + ":" + what); }
};

/// A second component type that also answers "ping".
class Echo final : public gw::Component {
public:
    int pings = 0;
    void ping() { ++pings; }
};

}  // namespace support
