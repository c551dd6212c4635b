/*
 * Builds an engine with physics and input on a throwaway per-user folder, then drives it in fixed
 * frames through step, advance and click.
 */
#include "support/test_scene.h"

#include <filesystem>
#include <random>

namespace support {

TestScene::TestScene(std::string dataDir, uint32_t seed, gw::Platform platform) {
    // Each scene gets its own per-user folder so tests never touch the player's settings.
    std::random_device rd;
    prefDir_ = (std::filesystem::temp_directory_path() / ("gw-test-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(prefDir_);
    gw::EngineConfig cfg;
    cfg.dataDir = std::move(dataDir);
    cfg.persistentDir = prefDir_;
    cfg.seed = seed;
    cfg.platform = platform;
    engine_ = std::make_unique<gw::Engine>(cfg);
    physics_ = &engine_->addSystem<gw::Physics2D>(*engine_);
    input_ = &engine_->addSystem<gw::Input>();
}

TestScene::~TestScene() {
    // The engine goes first, while its folder still exists; the error code keeps a failed removal
    // from throwing out of the destructor.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(prefDir_, ec);
}

gw::ObjectRef TestScene::spawn(std::string name, gw::Vec3 pos, gw::ObjectRef parent) {
    gw::ObjectRef r = engine_->createObject(std::move(name), parent);
    r->transform.setPosition(pos);
    return r;
}

void TestScene::step(int n) {
    for (int i = 0; i < n; ++i) engine_->step(dt);
}

void TestScene::advance(float seconds) {
    // The microsecond of slack keeps rounding from adding a frame: 50 frames of 0.02f sum to just
    // under 1 s and still satisfy advance(1). Game time must be moving, or the loop does not end.
    const double end = engine_->time().time() + double(seconds) - 1e-6;
    while (engine_->time().time() < end) engine_->step(dt);
}

// Press and release get a frame each, so a call runs two frames.
void TestScene::click(gw::Vec2 world) {
    gw::InputEvent move;
    move.kind = gw::InputEvent::Kind::PointerMove;
    move.pos = world;
    input_->inject(move);
    gw::InputEvent down = move;
    down.kind = gw::InputEvent::Kind::PointerDown;
    input_->inject(down);
    step();
    gw::InputEvent up = move;
    up.kind = gw::InputEvent::Kind::PointerUp;
    input_->inject(up);
    step();
}

// Runs no frame itself, unlike click: step before keyUp to keep the two in separate frames.
void TestScene::keyDown(std::string key) {
    gw::InputEvent e;
    e.kind = gw::InputEvent::Kind::KeyDown;
    e.name = std::move(key);
    input_->inject(e);
}

void TestScene::keyUp(std::string key) {
    gw::InputEvent e;
    e.kind = gw::InputEvent::Kind::KeyUp;
    e.name = std::move(key);
    input_->inject(e);
}

}  // namespace support
