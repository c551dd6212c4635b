#pragma once
// A scene for tests and benchmarks: a fresh engine on the real data folder, with physics and
// input, fixed 0.02 s frames, seed 1, no window.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace support {

class TestScene {
public:
    explicit TestScene(std::string dataDir = GW_TEST_DATA_DIR, uint32_t seed = 1,
                       gw::Platform platform = gw::Platform::Desktop);
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    gw::Engine& engine() { return *engine_; }
    gw::Input& input() { return *input_; }
    gw::Physics2D& physics() { return *physics_; }

    gw::ObjectRef spawn(std::string name, gw::Vec3 pos = {}, gw::ObjectRef parent = {});
    template <class T> T& add(gw::ObjectRef obj) { return obj->addComponent<T>(); }
    gw::ObjectRef instantiate(std::string_view path, gw::Vec3 pos = {}) { return engine_->instantiate(path, pos); }
    gw::ObjectRef find(std::string_view name) const { return engine_->find(name); }
    void destroy(gw::ObjectRef obj) { engine_->destroy(obj); }
    /// Loads a scene now; returns the error text, empty on success.
    std::string load(std::string_view scene) { return engine_->loadSceneNow(scene); }

    /// Runs n frames of `dt` seconds.
    void step(int n = 1);
    /// Runs whole frames until at least `seconds` of game time have passed.
    void advance(float seconds);
    float dt = 0.02f;

    /// Presses and releases (in the next frame) the pointer at a world point.
    void click(gw::Vec2 world);
    void keyDown(std::string key);
    void keyUp(std::string key);

private:
    std::string prefDir_;
    std::unique_ptr<gw::Engine> engine_;
    gw::Input* input_ = nullptr;
    gw::Physics2D* physics_ = nullptr;
};

}  // namespace support
