// The ballistic arrow: its launch numbers, the retries, the pulls towards the target and the
// ways it stops.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/Damage.h"
#include "platform/physics.h"
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/Parabolic_shot_Controller.h"
#include "towers/ranged/ballistic.h"

namespace {

using Quorlin::Parabolic_shot_Controller;

// Expected values worked out apart from the game code, with the same single/double steps.
TEST(Launch, VelocitiesForATableOfAimPoints) {
    struct Case {
        float v, fromX, fromY, toX, toY;
        float vx, vy;  // NaN: no solution at this speed
    } cases[] = {
        {5, 0, 0, 0, 1, -0.000231862068f, 5.0f},         // straight above: almost straight up, a hair left
        {5, 0, 0, 0, -1, -0.000231862068f, 5.0f},        // straight below: the same
        {6, 0, 0, -2, 0.5f, -1.87288666f, 5.70020103f},  // to the left: negative horizontal speed
        {6, 0, 0, 2, 0.5f, 1.87288666f, 5.70020103f},
        {6, 1, 1, 4, -2, 1.93092346f, 5.68080378f},
        {4, 0, 0, 0, 1, NAN, NAN},  // v^2 < 2 g dy
        {4, 0, 0, 5, 0, NAN, NAN},  // too far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "v " << c.v << " to " << c.toX << ", " << c.toY);
        const auto got = Quorlin::ballistic::launchVelocity(c.v, c.fromX, c.fromY, c.toX, c.toY);
        if (std::isnan(c.vx)) {
            EXPECT_FALSE(got.valid());
        } else {
            EXPECT_FLOAT_EQ(got.x, c.vx);
            EXPECT_FLOAT_EQ(got.y, c.vy);
        }
    }
    // Straight above, the elevation is a quarter turn; 1.57075 (not pi/2) leaves this angle.
    EXPECT_FLOAT_EQ(Quorlin::ballistic::angleFromVertical(5, 0, 1), 1.57075f - 1.5707964f);
}

class Arrow : public towers_test::Field {
protected:
    Parabolic_shot_Controller& shoot(gw::ObjectRef target, gw::Vec3 from = {0, 0, 0}, float speed = 4.0f,
                                     int accuracy = 3) {
        arrow = scene.instantiate("AT/arrow", from);
        arrow->setName("Arrow");
        auto& a = *arrow->getComponent<Parabolic_shot_Controller>();
        a.target = target;
        a.maxLaunch = speed;
        a.accuracy_mode = accuracy;
        return a;
    }
    gw::Rigidbody2D& body() { return *arrow->getComponent<gw::Rigidbody2D>(); }
    gw::ObjectRef arrow;
};

TEST_F(Arrow, WithoutASolutionItRetriesEachTimeFasterUntilItCanLaunch) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {6, -20, 0});
    scene.step();
    target->transform.setPosition({6, 0, 0});  // level with the arrow, 6 units away: v >= 7.67
    auto& a = shoot(target);
    scene.step();
    EXPECT_FLOAT_EQ(a.maxLaunch, 7.90000248f);  // 4 + 13 retries of 0.3, summed in single precision
    const gw::Vec2 v = body().velocity();
    EXPECT_FALSE(body().isKinematic());
    EXPECT_GT(v.x, 0.0f);
    EXPECT_NEAR(v.length(), a.maxLaunch, 1e-4f);
}

// The pull moves the arrow towards its target by (delta time / accuracy mode) each frame, and
// in mode 1 by one more delta time while it is descending.
TEST_F(Arrow, PullPerSecondByAccuracyModeAndDescent) {
    struct Case {
        int mode;
        float vy;  // the body's vertical speed as reported
        float perSecond;
    } cases[] = {{4, 1, 0.25f}, {2, 1, 0.5f}, {1, 1, 1.0f}, {4, -1, 0.25f}, {1, -1, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " vy " << c.vy);
        gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {8, 0, 0});
        shoot(target, {0, 0, 0}, 8.0f, c.mode);
        scene.step();               // launch
        body().setKinematic(true);  // hold the flight still: only the pulls move it
        body().setVelocity({0, c.vy});
        arrow->transform.setPosition({0, 0, 0});
        scene.step(50);
        EXPECT_NEAR(arrow->transform.position().x, c.perSecond * 50 * scene.dt, 1e-4f);
        EXPECT_NEAR(arrow->transform.position().y, 0.0f, 1e-5f);
        EXPECT_NEAR(arrow->transform.position().z, -0.7f, 1e-5f);
        scene.destroy(arrow);
        scene.destroy(target);
        scene.step();
    }
}

TEST_F(Arrow, TouchingAColliderOnTheWayUpStopsItThereAndItGoesASecondLater) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {3, 0, 0});
    gw::ObjectRef roof = scene.spawn("roof", {1, 1.2f, 0});
    scene.add<gw::BoxCollider2D>(roof).size = {6, 0.2f};
    shoot(target, {0, 0, 0}, 6.0f);
    scene.step();
    ASSERT_GT(body().velocity().y, 0.0f);
    for (int i = 0; i < 50 && !body().isKinematic(); ++i) scene.step();
    ASSERT_TRUE(body().isKinematic());
    EXPECT_GT(body().velocity().y, 0.0f);  // still climbing when it met the roof
    EXPECT_FALSE(arrow->getComponent<gw::Collider2D>()->enabled());
    const gw::Vec3 p = arrow->transform.position();
    EXPECT_GT(p.y, 0.6f);  // under the roof, far above its target at y = 0
    EXPECT_LT(p.y, 1.2f);
    EXPECT_FLOAT_EQ(p.z, p.y);
    scene.advance(0.95f);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->transform.position(), p);
    scene.advance(0.1f);
    EXPECT_FALSE(arrow);
}

TEST_F(Arrow, HitsTheEnemyItTouchesWithItsDamage) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {2.5f, -0.5f, 0}, 10);
    shoot(target, {0, 0, 0}, 6.0f, 1);
    arrow->getComponent<Quorlin::Damage>()->Damage_ = 3;
    scene.advance(3.0f);
    EXPECT_EQ(target->getComponent<Quorlin::Enemies_Controller>()->life, 7);
    EXPECT_FALSE(arrow);
}

TEST_F(Arrow, WhenItsTargetDiesItFliesOnOrStopsByTheLastSeenHeight) {
    // Above the target's last seen height: it flies on under gravity and stops once below it.
    gw::ObjectRef low = towers_test::spawnEnemy(scene, "enemy1", {4, 0, 0});
    shoot(low, {0, 0, 0}, 7.0f);
    scene.step(10);
    ASSERT_GT(arrow->transform.position().y, 0.5f);
    scene.destroy(low);
    scene.step(3);
    EXPECT_FALSE(body().isKinematic());
    while (arrow && arrow->transform.position().y > -0.05f && !body().isKinematic()) scene.step();
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_LT(arrow->transform.position().y, 0.0f);
    scene.destroy(arrow);
    scene.step();

    // Still below it (early in a climb towards a higher target): it stops at once, in mid-air.
    gw::ObjectRef high = towers_test::spawnEnemy(scene, "enemy1", {3, 3, 0});
    shoot(high, {0, 0, 0}, 9.0f);
    scene.step(3);
    ASSERT_LT(arrow->transform.position().y, 3.0f);
    ASSERT_FALSE(body().isKinematic());
    scene.destroy(high);
    scene.step(2);
    EXPECT_TRUE(body().isKinematic());
}

// An arrow whose target is gone before its first frame is never launched; it does not hang in
// the air where it was made but goes like a stopped arrow.
TEST_F(Arrow, ATargetGoneBeforeTheLaunchLeavesNoArrowBehind) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {3, 0, 0});
    scene.destroy(target);
    scene.step();
    shoot(target, {0, 2, 0});
    scene.step();
    EXPECT_TRUE(body().isKinematic());
    EXPECT_EQ(arrow->transform.position().y, 2.0f);
    scene.advance(1.1f);
    EXPECT_FALSE(arrow);
}

}  // namespace
