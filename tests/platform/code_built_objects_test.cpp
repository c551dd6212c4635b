// What the seam offers code that builds objects itself: set-up before a component joins the
// world, asking a trigger what it overlaps, and an engine that needs no folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "support/test_scene.h"

using gw::Collider2D;
using gw::ObjectRef;

namespace {

/// Notes what its field held when it was woken and enabled.
class SetUpProbe final : public gw::Component {
public:
    int value = 0;
    int seenInAwake = -1, seenInEnable = -1;
    bool ownerKnownInSetUp = false;

protected:
    void Awake() override { seenInAwake = value; }
    void OnEnable() override { seenInEnable = value; }
};

TEST(SetUpBeforeJoining, FieldsAreInPlaceWhenTheComponentWakes) {
    support::TestScene scene;
    ObjectRef obj = scene.spawn("probe");
    auto& p = obj->addComponent<SetUpProbe>([&](SetUpProbe& c) {
        c.value = 7;
        c.ownerKnownInSetUp = &c.gameObject() == obj.get();
    });
    EXPECT_EQ(p.seenInAwake, 7);
    EXPECT_EQ(p.seenInEnable, 7);
    EXPECT_TRUE(p.ownerKnownInSetUp);
    auto& plain = obj->addComponent<SetUpProbe>();  // without: the defaults are what it wakes with
    EXPECT_EQ(plain.seenInEnable, 0);
}

// A collider set up before it joins is in the broad phase with its own size at once: the old
// way it joined with radius 0.5 and only the next step's sync corrected it.
TEST(SetUpBeforeJoining, AColliderJoinsTheWorldWithItsOwnSize) {
    support::TestScene scene;
    ObjectRef obj = scene.spawn("zone", {10, 0, 0});
    auto& zone = obj->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) {
        c.radius = 3.0f;
        c.isTrigger = true;
    });
    EXPECT_EQ(scene.physics().overlapPointAll({12.5f, 0}), std::vector<Collider2D*>{&zone});
    EXPECT_TRUE(zone.inWorld());
}

/// A solid circle of radius 0.2 at x.
gw::CircleCollider2D& walker(support::TestScene& s, const char* name, float x) {
    ObjectRef o = s.spawn(name, {x, 0, 0});
    return o->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) { c.radius = 0.2f; });
}

TEST(OverlapQuery, ListsTheContactsOfTheLastStepInCreationOrder) {
    support::TestScene scene;
    ObjectRef zoneObj = scene.spawn("zone");
    auto& zone = zoneObj->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) {
        c.radius = 2.0f;
        c.isTrigger = true;
    });
    auto& a = walker(scene, "a", 1.0f);
    auto& b = walker(scene, "b", -1.0f);
    auto& c = walker(scene, "c", 5.0f);
    using List = std::vector<Collider2D*>;
    EXPECT_EQ(zone.overlapping(), List{});  // contacts are found by the physics step
    scene.step();
    EXPECT_EQ(zone.overlapping(), (List{&a, &b}));
    EXPECT_EQ(a.overlapping(), List{&zone});
    EXPECT_EQ(c.overlapping(), List{});

    b.transform().setPosition({5, 0, 0});
    c.transform().setPosition({0, 1, 0});
    scene.step();
    EXPECT_EQ(zone.overlapping(), (List{&a, &c}));
    a.setEnabled(false);  // leaving the world ends its contacts at once
    EXPECT_EQ(zone.overlapping(), List{&c});
    EXPECT_EQ(a.overlapping(), List{});
    scene.destroy(c.object());
    scene.step();
    EXPECT_EQ(zone.overlapping(), List{});
}

/// Counts trigger enters, to show the physics of a folder-less engine at work.
class EnterCounter final : public gw::Component {
public:
    int enters = 0;

protected:
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

// No data folder is read and no per-user folder is made (SDL's preference path would be under
// XDG_DATA_HOME): layers, settings and physics run from built-in defaults.
TEST(InMemoryEngine, RunsWithoutAnyFolder) {
    std::random_device rd;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("gw-home-" + std::to_string(rd()));
    std::filesystem::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        gw::Engine engine(gw::EngineConfig::inMemory());
        EXPECT_EQ(engine.persistentDataPath(), "");
        EXPECT_FALSE(engine.assets().exists("layers.json"));
        EXPECT_EQ(engine.layerName(0), "Default");
        EXPECT_EQ(engine.layerIndex("UI"), 5);
        engine.settings().setInt("volume", 3);
        EXPECT_TRUE(engine.settings().save());
        EXPECT_EQ(engine.settings().getInt("volume"), 3);

        auto& physics = engine.addSystem<gw::Physics2D>(engine);
        EXPECT_EQ(physics.gravity.y, -9.81f);
        ObjectRef zone = engine.createObject("zone");
        zone->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) { c.isTrigger = true; });
        auto& counter = zone->addComponent<EnterCounter>();
        engine.createObject("walker")->addComponent<gw::CircleCollider2D>();
        engine.step(0.02f);
        EXPECT_EQ(counter.enters, 1);

        gw::Log::clear();
        EXPECT_FALSE(engine.instantiate("Enemies/enemy1", {}));  // there are no templates
        EXPECT_NE(engine.loadSceneNow("Example_Scene"), "");     // nor scenes
    }
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::is_empty(home));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace
