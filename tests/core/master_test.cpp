// The shared helpers: child lookup, layers, depth, dimming, the press effect; scenery depth
// and the pairs of layers that never touch.
#include "core/master.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Ignore_Collisions.h"
#include "core/TreeSetZ.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "tests/support/test_scene.h"

namespace {

using Quorlin::master;

// Two children share the name "zone" and the one spawned later must win, so the order of the
// spawns matters here. An empty parent gives an empty reference.
TEST(Master, GetChildFromTakesTheLastDirectChildOfThatName) {
    support::TestScene scene;
    gw::ObjectRef tower = scene.spawn("AT0");
    scene.spawn("zone", {}, tower);
    gw::ObjectRef second = scene.spawn("zone", {}, tower);
    gw::ObjectRef other = scene.spawn("spawner", {}, tower);
    scene.spawn("deep", {}, other);
    scene.spawn("Zone", {}, other);

    EXPECT_EQ(master::getChildFrom("zone", tower), second);
    EXPECT_FALSE(master::getChildFrom("deep", tower));  // grandchildren are not looked at
    EXPECT_FALSE(master::getChildFrom("Zone", tower));  // case matters
    EXPECT_FALSE(master::getChildFrom("zone", gw::ObjectRef()));
}

// The new z is y plus the offset, and the old z is dropped: -2 + 0.02 = -1.98 in place of 7, and 3
// - 3 = 0.
TEST(Master, SetThisZDerivesDepthFromY) {
    EXPECT_EQ(master::setThisZ({1, -2, 7}, 0.02f), gw::Vec3(1, -2, -1.98f));
    EXPECT_EQ(master::setThisZ({0, 3, 0}, -3.0f), gw::Vec3(0, 3, 0));
}

// The child stays on layer 0 when its parent moves to "enemies", and the unknown name afterwards
// must leave the parent where the first call put it.
TEST(Master, SetLayerIgnoresUnknownNamesAndLeavesChildren) {
    support::TestScene scene;
    gw::ObjectRef go = scene.spawn("e");
    gw::ObjectRef child = scene.spawn("c", {}, go);
    master::setLayer("enemies", go);
    EXPECT_EQ(go->layer(), scene.engine().layerIndex("enemies"));
    EXPECT_EQ(child->layer(), 0);
    master::setLayer("no such layer", go);
    EXPECT_EQ(go->layer(), scene.engine().layerIndex("enemies"));
}

TEST(Master, IsHideKeepsTheColourAndSetsAlphaToAHalf) {
    support::TestScene scene;
    gw::ObjectRef go = scene.spawn("AT");
    auto& sprite = scene.add<gw::SpriteRenderer>(go);
    sprite.color = {1, 1, 1, 1};
    master::isHide(go);
    EXPECT_EQ(sprite.color, (gw::Color{1, 1, 1, 0.5f}));
}

// Each routine undoes exactly one shrink, also when a second press comes before the first is undone.
TEST(Master, ClickEffectShrinksAndEachRoutineUndoesOneShrink) {
    support::TestScene scene;
    gw::ObjectRef row = scene.spawn("row");
    gw::ObjectRef host = scene.spawn("host");
    // TreeSetZ serves only as the component that the undo routines run on. It sets the depth of
    // its own object, so the row's scale is left to ClickEffect.
    auto& instance = scene.add<Quorlin::TreeSetZ>(host);
    // A press divides the scale by 1.2 and its routine multiplies it back. From 1.2 the two
    // presses lead to 1.0 and then 0.833, and the two routines back to 1.0 and 1.2.
    row->transform.setLocalScale({1.2f, 1.2f, 1.2f});

    master::ClickEffect(row, instance);
    EXPECT_NEAR(row->transform.localScale().x, 1.0f, 1e-6f);
    // These two frames set the presses apart, so that a moment exists in which the first routine
    // has ended and the second still runs.
    scene.step(2);
    master::ClickEffect(row, instance);
    EXPECT_NEAR(row->transform.localScale().y, 1.0f / 1.2f, 1e-6f);
    scene.advance(0.07f);  // the first routine is done (0.1 s), the second is not
    EXPECT_NEAR(row->transform.localScale().z, 1.0f, 1e-5f);
    scene.advance(0.1f);
    EXPECT_NEAR(row->transform.localScale().x, 1.2f, 1e-5f);
}

// The routine lives on the host and ends with it, so nobody multiplies the scale back. The wait of
// 0.3 s is well past the 0.1 s after which the undo would have come, and the row is still at 1 /
// 1.2.
TEST(Master, ClickEffectStaysShrunkWhenItsHostGoesFirst) {
    support::TestScene scene;
    gw::ObjectRef row = scene.spawn("row");
    gw::ObjectRef host = scene.spawn("host");
    master::ClickEffect(row, scene.add<Quorlin::TreeSetZ>(host));
    scene.destroy(host);
    scene.advance(0.3f);
    EXPECT_NEAR(row->transform.localScale().x, 1.0f / 1.2f, 1e-6f);
}

TEST(TreeSetZ, TakesItsDepthFromYOnceBeforeItsFirstFrame) {
    support::TestScene scene;
    gw::ObjectRef tree = scene.spawn("tree", {2, -1.5f, 9});
    scene.add<Quorlin::TreeSetZ>(tree);
    scene.step();
    // -1.5 + 0.02 = -1.48 replaces the 9 given at the spawn.
    EXPECT_EQ(tree->transform.position(), gw::Vec3(2, -1.5f, -1.48f));
    // Were the depth taken from y again, z would become 4.02 in the next frame. It keeps the 0 set
    // here.
    tree->transform.setPosition({2, 4, 0});
    scene.step();
    EXPECT_EQ(tree->transform.position().z, 0.0f);
}

// The order counts: the three pairs with "circle" stand last, because the test of the missing
// layer walks the first ten only. A pair that names one layer twice keeps objects of that layer
// from touching each other.
const char* const kPairs[][2] = {
    {"tower", "tower"},    {"map", "tower"},         {"enemies", "map"},         {"enemies", "enemies"},
    {"knight", "knight"},  {"interface", "knight"},  {"interface", "interface"}, {"interface", "tower"},
    {"interface", "map"},  {"interface", "enemies"}, {"circle", "interface"},    {"circle", "map"},
    {"circle", "enemies"},
};

TEST(Ignore_Collisions, SetsTheThirteenPairsAndNothingElse) {
    support::TestScene scene;
    scene.add<Quorlin::Ignore_Collisions>(scene.spawn("layers"));
    // The pairs are set in the component's first frame, not when it is added, so they can be
    // checked only after a step.
    scene.step();
    const gw::Engine& e = scene.engine();
    for (const auto& p : kPairs) {
        SCOPED_TRACE(std::string(p[0]) + " - " + p[1]);
        EXPECT_TRUE(scene.physics().getIgnoreLayerCollision(e.layerIndex(p[0]), e.layerIndex(p[1])));
    }
    // Projectiles and traps find enemies because these still meet.
    EXPECT_FALSE(scene.physics().getIgnoreLayerCollision(e.layerIndex("enemies"), e.layerIndex("tower")));
    EXPECT_FALSE(scene.physics().getIgnoreLayerCollision(e.layerIndex("knight"), e.layerIndex("enemies")));
    EXPECT_FALSE(scene.physics().getIgnoreLayerCollision(e.layerIndex("circle"), e.layerIndex("circle")));
}

// A project without the layer "circle": the ten other pairs are set, and each of the three
// pairs with "circle" logs the missing layer once.
TEST(Ignore_Collisions, MissingLayerIsLoggedPerPairAndTheOthersAreStillSet) {
    const auto dir = std::filesystem::temp_directory_path() / "gw-no-circle-layer";
    std::filesystem::create_directories(dir);
    // This list names the five layers used by the first ten pairs (tower, map, enemies, knight,
    // interface) but leaves out "circle".
    std::ofstream(dir / "layers.json")
        << R"({ "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", )"
           R"("tower", "enemies", "interface", "", "knight", "map"] })";
    {
        // The inner block ends the scene before the folder it was given is removed.
        support::TestScene scene(dir.string());
        scene.add<Quorlin::Ignore_Collisions>(scene.spawn("layers"));
        // Cleared after the component is added and before its first frame, so that the count below
        // sees only what that frame logs.
        gw::Log::clear();
        scene.step();
        const gw::Engine& e = scene.engine();
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(scene.physics().getIgnoreLayerCollision(e.layerIndex(kPairs[i][0]), e.layerIndex(kPairs[i][1])))
                << kPairs[i][0] << " - " << kPairs[i][1];
        // The whole text is compared, doubled quotes included, so any change of wording in the
        // game code brings this count to zero.
        int lines = 0;
        for (const gw::LogLine& l : gw::Log::lines())
            if (l.text == "No ''circle'' layer was found, please create it on Inspector") ++lines;
        EXPECT_EQ(lines, 1) << "the same line for three pairs is said once";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
