// The archer tower: its launch-speed search, whom it shoots at, its rhythm and the runes.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/Damage.h"
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/Parabolic_shot_Controller.h"

namespace {

using Quorlin::AT_Controller;
using Quorlin::Parabolic_shot_Controller;

class ArcherTower : public towers_test::OneTower<AT_Controller> {
protected:
    // Searches the whole scene by name on each call, so it counts the arrows that exist now, not
    // those shot so far.
    std::vector<gw::ObjectRef> arrows() {
        std::vector<gw::ObjectRef> out;
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->name() == "Arrow") out.push_back(o);
        return out;
    }
    AT_Controller*& archer = controller;
};

// Reachable at speed v exactly when v^4 >= g (g dx^2 + 2 dy v^2): the search returns the
// first speed of the grid 0.1, 0.2, ... that is.
TEST_F(ArcherTower, SpeedSearchFindsTheFirstGridSpeedThatReachesTheFirstEnemy) {
    // For (3, 1) the condition becomes v^2 >= 9.8 * (1 + sqrt(10)) = 40.8, so v >= 6.39 and the
    // grid gives 6.4. (-3, 1) gives the same because dx is squared. For (0, -2) any speed will do,
    // hence the first grid value, 0.1.
    struct Case {
        float dx, dy, expected;
    } cases[] = {{0, -2, 0.1f}, {0, 2, 6.3f}, {3, 1, 6.4f}, {-3, 1, 6.4f}, {2, -1, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        gw::ObjectRef e = scene.spawn("Enemy", {c.dx, c.dy, 0});
        // The list is filled by hand, so a bare object with a position is enough and no zone has
        // to report it.
        archer->enemies = {e};
        const float v = archer->getminSpeed();
        EXPECT_NEAR(v, c.expected, 1e-4f);
        auto reaches = [&c](double s) {
            const double g = 9.8;
            return s * s * s * s - g * (g * c.dx * c.dx + 2 * c.dy * s * s) >= 0;
        };
        EXPECT_TRUE(reaches(v));
        if (v > 0.15f) {
            // One grid step lower must fall short, which proves the speed is the first that
            // reaches. A result of 0.1 has no lower grid speed to try.
            EXPECT_FALSE(reaches(v - 0.1));
        }
        scene.destroy(e);
    }
    archer->enemies.clear();
    EXPECT_FALSE(archer->moreSpeed(1.0f));  // nobody to reach
}

TEST_F(ArcherTower, ShootsEverySTimerAtTheEnemyThatEnteredLast) {
    gw::ObjectRef first = towers_test::spawnEnemy(scene, "enemy1", {1.5f, -0.5f, 0}, 1000);
    // The first enemy must be reported before the second is spawned, as the order of entry is what
    // this test is about.
    scene.step(2);
    gw::ObjectRef second = towers_test::spawnEnemy(scene, "enemy1", {-1.5f, -0.5f, 0}, 1000);
    scene.step(2);
    ASSERT_EQ(archer->enemies, (std::vector<gw::ObjectRef>{first, second}));
    archer->Damage_ = 2;
    scene.advance(0.8f);
    EXPECT_TRUE(arrows().empty());
    // 0.8 s is short of the 0.9 s wait and 0.95 s is past it, so exactly one arrow exists.
    scene.advance(0.15f);
    ASSERT_EQ(arrows().size(), 1u);
    const auto* a = arrows()[0]->getComponent<Parabolic_shot_Controller>();
    EXPECT_EQ(a->target, second);
    EXPECT_EQ(arrows()[0]->getComponent<Quorlin::Damage>()->Damage_, 2);
    EXPECT_EQ(a->accuracy_mode, 4);
}

TEST_F(ArcherTower, ALoweredTimerAppliesFromTheShotAfterThePendingOne) {
    towers_test::spawnEnemy(scene, "enemy1", {1.5f, -0.5f, 0}, 1000);
    scene.step(3);  // the first shot is pending, 0.9 s
    archer->s_timer = 0.3f;
    // A wait cut to 0.3 s at once would already have shot by now; the pending 0.9 s must run out
    // first.
    scene.advance(0.5f);
    EXPECT_TRUE(arrows().empty());
    scene.advance(0.45f);
    EXPECT_EQ(arrows().size(), 1u);
    scene.advance(0.35f);
    // Both arrows must still exist to be counted, so the first has to outlast the 0.35 s up to
    // this check.
    EXPECT_EQ(arrows().size(), 2u);
}

TEST_F(ArcherTower, SwitchedOffTwiceItComesBackAtTheFirstTurnOn) {
    towers_test::spawnEnemy(scene, "enemy1", {1.5f, -0.5f, 0}, 1000);
    archer->Turn_Off();  // the runes hold for the level's 5 s
    scene.advance(1.0f);
    archer->Turn_Off();
    // This is 4.9 s after the first switch-off. The check after one more second comes before 6 s,
    // when 5 s counted from the second switch-off would end, so it shows that the second call does
    // not prolong the pause.
    scene.advance(3.9f);
    EXPECT_TRUE(arrows().empty());
    scene.advance(1.0f);  // 5 s after the first switch-off: shooting again
    EXPECT_FALSE(arrows().empty());
}

// A living enemy further down the list does not help: with a dead reference in front, the shot is
// dropped. An empty list must be harmless too.
TEST_F(ArcherTower, NoArrowWhenTheFirstEnemyIsGoneAtShotTime) {
    gw::ObjectRef gone = scene.spawn("Enemy", {1, 0, 0});
    gw::ObjectRef alive = towers_test::spawnEnemy(scene, "enemy1", {1.5f, -0.5f, 0}, 1000);
    scene.destroy(gone);
    scene.step();
    archer->enemies = {gone, alive};
    // Called directly, so the test does not depend on the shooting timer.
    archer->shot();
    scene.step(2);
    EXPECT_TRUE(arrows().empty());
    archer->enemies.clear();
    archer->shot();  // all left during the delay
    scene.step(2);
    EXPECT_TRUE(arrows().empty());
}

}  // namespace
