#pragma once
// Helpers for the tests and the benchmark of towers and tower interfaces: the fixture level
// "test/towers_field", enemies made as the level controller makes them, pointer gestures.
#include <gtest/gtest.h>

#include <string>

#include "level/Master_Instance.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/test_scene.h"
#include "towers/knights/KT_Controller.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"

namespace towers_test {

/// An enemy of `type` at `at` named "Enemy" + a running number, tagged "Respawn" once started.
/// With `road` it walks that road at `speed`; without, it stands still.
inline gw::ObjectRef spawnEnemy(support::TestScene& scene, const std::string& type, gw::Vec3 at, int life = 10,
                                float speed = 0.0f, const std::string& road = "") {
    static int count = 0;
    gw::ObjectRef enemy = scene.instantiate("Enemies/" + type, at);
    if (!enemy) return {};
    auto* controller = enemy->getComponent<Quorlin::Enemies_Controller>();
    auto* follower = enemy->getComponent<Quorlin::PathFollower>();
    controller->type = type;
    controller->life = life;
    enemy->setName("Enemy" + std::to_string(count++));
    if (!road.empty()) {
        if (auto* level = scene.find("Instance_Point")->getComponent<Quorlin::Master_Instance>())
            follower->path = level->GeneratePath(road);
        follower->speed = speed;
    }
    return enemy;
}

inline void pointer(support::TestScene& scene, gw::InputEvent::Kind kind, gw::Vec2 at, bool hasPos = true) {
    gw::InputEvent e;
    e.kind = kind;
    e.pos = at;
    e.hasPos = hasPos;
    scene.input().inject(e);
}

/// Moves the pointer and runs a frame.
inline void hover(support::TestScene& scene, gw::Vec2 at) {
    pointer(scene, gw::InputEvent::Kind::PointerMove, at);
    scene.step();
}

/// Presses at `at` (moving there in the same frame) and runs a frame.
inline void press(support::TestScene& scene, gw::Vec2 at) {
    pointer(scene, gw::InputEvent::Kind::PointerMove, at);
    pointer(scene, gw::InputEvent::Kind::PointerDown, at);
    scene.step();
}

/// Releases at `at` and runs a frame.
inline void release(support::TestScene& scene, gw::Vec2 at) {
    pointer(scene, gw::InputEvent::Kind::PointerMove, at);
    pointer(scene, gw::InputEvent::Kind::PointerUp, at);
    scene.step();
}

/// A player's tap: the pointer rests on the spot a frame, presses, holds a few frames, releases.
inline void tap(support::TestScene& scene, gw::Vec2 at, int holdFrames = 3) {
    hover(scene, at);
    press(scene, at);
    scene.step(holdFrames);
    release(scene, at);
    scene.step();
}

inline int money(const support::TestScene& scene) {
    const auto* label = scene.find("Money")->getComponent<gw::Text>();
    return label ? std::stoi(label->text) : -1;
}

inline void setMoney(support::TestScene& scene, int value) {
    scene.find("Money")->getComponent<gw::Text>()->text = std::to_string(value);
}

/// The fixture level: two construction sites at (-4, 1) and (4, 1), a road "r" along y = -3,
/// 240 money after the first frame.
class Field : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(scene.load("test/towers_field"), "");
        scene.step();
    }
    /// A tower built from its template without going through a site.
    gw::ObjectRef tower(const std::string& kind, gw::Vec3 at) {
        gw::ObjectRef t = scene.instantiate(kind + "/" + kind + "0", at);
        t->setName(kind + "0");
        return t;
    }
    support::TestScene scene;
};

/// The kind of tower a controller runs, as its build button and template name it.
template <class Controller> struct Kind;
template <> struct Kind<Quorlin::AT_Controller> {
    static constexpr const char* name = "AT";
};
template <> struct Kind<Quorlin::MT_Controller> {
    static constexpr const char* name = "MT";
};
template <> struct Kind<Quorlin::KT_Controller> {
    static constexpr const char* name = "KT";
};

/// One tower of the controller's kind built at the origin of the fixture level (on `Base`, a
/// fixture built on Field), started, with its controller at hand.
template <class Controller, class Base = Field>
class OneTower : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        t = this->tower(Kind<Controller>::name, {0, 0, 0});
        this->scene.step();
        controller = t->template getComponent<Controller>();
    }
    gw::ObjectRef t;
    Controller* controller = nullptr;
};

}  // namespace towers_test
