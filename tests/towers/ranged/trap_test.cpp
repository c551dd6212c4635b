// Traps: the rhythm of their strikes, whom they hurt and slow, and their end.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/Trap_Controller.h"

namespace {

// Traps are dropped straight from their template onto the field, with no tower involved.
class Trap : public towers_test::Field {
protected:
    // The name given here lasts only until the trap starts, when it renames itself to "trap_".
    gw::ObjectRef drop(gw::Vec3 at) {
        gw::ObjectRef trap = scene.instantiate("MT/BaseTrap", at);
        trap->setName("trap");
        return trap;
    }
    static int life(gw::ObjectRef e) { return e->getComponent<Quorlin::Enemies_Controller>()->life; }
};

TEST_F(Trap, StrikesThreeTimesInItsThirteenSecondsThenGoes) {
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {1, -1.1f, 0}, 100);
    gw::ObjectRef trap = drop({1, -1, 0});
    scene.step();
    EXPECT_EQ(trap->name(), "trap_");
    EXPECT_FALSE(trap->getComponent<gw::BoxCollider2D>()->enabled());
    // The rows look just before and just after each strike, at about 2, 6 and 10 s. A fourth would
    // be due at about 14 s, after the trap has gone.
    struct Beat {
        float until;  // seconds after the drop
        int life;
        bool live;
    } beats[] = {{1.9f, 100, false}, {2.2f, 99, true},  {3.2f, 99, false}, {5.9f, 99, false},
                 {6.2f, 98, true},   {9.9f, 98, false}, {10.2f, 97, true}, {12.9f, 97, false}};
    for (const Beat& b : beats) {
        // Advances to a moment counted from the start, so rounding to whole frames does not add up
        // from row to row.
        scene.advance(b.until - float(scene.engine().time().time()) + 0.02f);
        SCOPED_TRACE(b.until);
        ASSERT_TRUE(trap);
        EXPECT_EQ(life(enemy), b.life);
        EXPECT_EQ(trap->getComponent<gw::BoxCollider2D>()->enabled(), b.live);
    }
    scene.advance(0.3f);
    EXPECT_FALSE(trap);
    EXPECT_EQ(life(enemy), 97);
}

TEST_F(Trap, AStruckEnemyWalksAtHalfSpeedForTwoSeconds) {
    // At speed 0.1 the enemy covers only about 0.2 units before the first strike, so it is still
    // on the trap.
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {-0.3f, -3, 0}, 100, 0.1f, "r");
    drop({0, -3, 0});
    scene.advance(2.1f);
    auto* walk = enemy->getComponent<Quorlin::PathFollower>();
    EXPECT_FLOAT_EQ(walk->speed, 0.05f);
    // This ends at 4.1 s, before the second strike at about 6 s could slow the enemy again.
    scene.advance(2.0f);
    EXPECT_FLOAT_EQ(walk->speed, 0.1f);
}

TEST_F(Trap, TheKindEnemy3AndUntaggedCollidersAreSpared) {
    gw::ObjectRef spared = towers_test::spawnEnemy(scene, "enemy3", {0, -1, 0}, 100);
    gw::ObjectRef untagged = towers_test::spawnEnemy(scene, "enemy1", {0.2f, -1, 0}, 100);
    scene.step();
    untagged->setTag("Untagged");
    drop({0, -1, 0});
    // Long enough to include the first strike at about 2 s.
    scene.advance(2.5f);
    EXPECT_EQ(life(spared), 100);
    EXPECT_EQ(life(untagged), 100);
}

TEST_F(Trap, AKillByTheTrapPaysTheReward) {
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {0, -1, 0}, 1);
    drop({0, -1, 0});
    scene.advance(2.2f);
    ASSERT_TRUE(enemy);  // a bar of one point takes a first hit
    EXPECT_EQ(towers_test::money(scene), 240);
    // Reaches 6.2 s, just past the second strike, which is the one that kills and pays the 10.
    scene.advance(4.0f);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(towers_test::money(scene), 240 + 10);
}

}  // namespace
