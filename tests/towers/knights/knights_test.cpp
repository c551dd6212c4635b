// Knights: walking home, healing, the fight with a paired enemy, dying and the shield's new life.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/towers/knights/knights_fixture.h"

namespace {

using Quorlin::PathFollower;

class Knight : public knights_test::Knights {};

// 1/3 unit per second once awake (2 s after creation): 3 units take 9 seconds.
TEST_F(Knight, WalksToItsFlagPointInNineSecondsAfterWaking) {
    gw::ObjectRef k = knight({0, 0, 0}, {3, 0, 0});
    scene.advance(1.9f);
    EXPECT_FLOAT_EQ(k->transform.position().x, 0.0f);  // still waking
    scene.advance(8.8f);
    EXPECT_LT(k->transform.position().x, 2.95f);
    EXPECT_TRUE(walking(k));
    scene.advance(0.4f);
    EXPECT_NEAR(k->transform.position().x, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(k->transform.position().z, k->transform.position().y);  // depth follows y
    EXPECT_FALSE(walking(k));
    EXPECT_TRUE(ctl(k)->faceright);
}

TEST_F(Knight, FacesLeftWhenItsFlagPointIsToTheLeft) {
    gw::ObjectRef k = knight({0, 0, 0}, {-1, 0, 0});
    scene.advance(2.2f);
    EXPECT_FALSE(ctl(k)->faceright);
    EXPECT_LT(k->transform.localScale().x, 0.0f);
}

// Idle and wounded it regains 1 life every 2 s (plus a frame) up to its maximum and no further.
TEST_F(Knight, HealsOnePointEveryTwoSecondsUpToItsMaximum) {
    gw::ObjectRef k = knight({0, 0, 0}, {0, 0, 0});
    scene.step();
    const float full = bar(k);
    ctl(k)->reduceLife(5);
    EXPECT_EQ(ctl(k)->life, 15);
    EXPECT_NEAR(bar(k), full * 15 / 20, 1e-5f);
    scene.advance(11.5f);  // awake at 2 s, four heals by then
    EXPECT_EQ(ctl(k)->life, 19);
    scene.advance(1.0f);
    EXPECT_EQ(ctl(k)->life, 20);
    EXPECT_NEAR(bar(k), full, 1e-5f);
    scene.advance(6.0f);
    EXPECT_EQ(ctl(k)->life, 20);
}

// Death is read off the bar: 20 life takes six blows of 3 and dies at the seventh; the object
// stays under its name for one second, still marked as fighting.
TEST_F(Knight, DiesAtTheBlowThatEmptiesTheBarAndGoesOneSecondLater) {
    gw::ObjectRef k = knight({0, 0, 0}, {0, 0, 0});
    scene.advance(2.1f);
    const float full = bar(k);
    ctl(k)->fighting = true;  // as when paired: a dying knight keeps it
    for (int i = 0; i < 6; ++i) ctl(k)->reduceLife(3);
    EXPECT_EQ(ctl(k)->life, 2);
    EXPECT_NEAR(bar(k), full / 10, 1e-5f);
    EXPECT_TRUE(ctl(k)->active());
    ctl(k)->reduceLife(3);
    scene.step();
    EXPECT_EQ(bar(k), 0.0f);
    EXPECT_FALSE(ctl(k)->active());
    EXPECT_TRUE(k->getComponent<gw::Animator>()->GetBool("dead"));
    EXPECT_FALSE(k->findChild("Shadow"));
    ctl(k)->reduceLife(3);  // struck again while dying: no second death to trip over
    scene.advance(0.85f);
    ASSERT_TRUE(k);
    EXPECT_TRUE(ctl(k)->fighting);
    scene.advance(0.2f);
    EXPECT_FALSE(k);
    scene.advance(1.2f);  // the late second removal finds nothing
}

TEST_F(Knight, TheShieldsResetGivesAFullBarAtTheNewMaximumAndNoFurtherHealing) {
    gw::ObjectRef k = knight({0, 0, 0}, {0, 0, 0});
    scene.step();
    const float full = bar(k);
    ctl(k)->reduceLife(9);
    ctl(k)->resetLife(25);
    EXPECT_EQ(ctl(k)->life, 25);
    EXPECT_EQ(ctl(k)->maxLife(), 25);
    EXPECT_FLOAT_EQ(bar(k), full);
    scene.advance(6.0f);
    EXPECT_EQ(ctl(k)->life, 25);
    ctl(k)->reduceLife(5);  // the point follows the new maximum
    EXPECT_NEAR(bar(k), full * 20 / 25, 1e-5f);
}

class KnightFight : public knights_test::Knights {
protected:
    void pair(gw::ObjectRef k, gw::ObjectRef e) {
        ctl(k)->target = e;
        ctl(k)->fighting = true;
        ctl(k)->move = true;
        e->getComponent<PathFollower>()->target = k;
        e->getComponent<PathFollower>()->fighting = true;
    }
    int enemyLife(gw::ObjectRef e) { return e->getComponent<Quorlin::Enemies_Controller>()->life; }
};

// The knight walks to the enemy's "RightPoint", stops being "on its way", turns towards the
// enemy and strikes every 3 seconds, 0.1 s after each blow starts; the enemy strikes back.
TEST_F(KnightFight, WalksToTheRightPointThenStrikesEveryThreeSeconds) {
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {0, -3, 0}, 1000);
    gw::ObjectRef k = knight({1.2f, -3, 0}, {3, 0, 0});
    scene.step();
    pair(k, e);
    ctl(k)->damage = 4;
    scene.advance(2.0f);
    EXPECT_TRUE(ctl(k)->move);
    EXPECT_EQ(enemyLife(e), 1000);
    const float start = scene.engine().time().time();
    for (int i = 0; i < 200 && ctl(k)->move; ++i) scene.step();
    EXPECT_NEAR(scene.engine().time().time() - start, 1.8f, 0.05f);  // 0.6 units to walk
    EXPECT_FALSE(ctl(k)->move);
    const gw::Vec3 right = e->findChild("RightPoint")->transform.position();
    EXPECT_NEAR(k->transform.position().x, right.x, 1e-4f);
    EXPECT_FALSE(ctl(k)->faceright);  // the enemy is on its left
    scene.advance(0.15f);
    EXPECT_EQ(enemyLife(e), 996);
    scene.advance(2.7f);
    EXPECT_EQ(enemyLife(e), 996);
    scene.advance(0.4f);
    EXPECT_EQ(enemyLife(e), 992);
    scene.advance(3.0f);
    EXPECT_LT(ctl(k)->life, 20);  // struck back once standing
}

// The enemy dies between the start of a blow and its landing: nothing lands, and the knight
// is released and walks home in the next frame.
TEST_F(KnightFight, AnEnemyGoneBeforeTheBlowLandsTakesNoDamageAndTheKnightGoesHome) {
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {0, -3, 0}, 1000);
    gw::ObjectRef k = knight({0.6f, -3, 0}, {3, 0, 0});
    scene.step();
    pair(k, e);
    scene.advance(2.05f);  // standing at once: the first blow has just started
    ASSERT_FALSE(ctl(k)->move);
    scene.destroy(e);
    scene.step();
    EXPECT_FALSE(e);
    scene.advance(0.2f);
    EXPECT_FALSE(ctl(k)->fighting);
    EXPECT_FALSE(ctl(k)->move);
    scene.advance(1.0f);
    EXPECT_GT(k->transform.position().y, -3.0f);  // on the way to (3, 0)
}

// While the paired enemy faces left the knight neither walks nor strikes; once the enemy has
// turned right it comes.
TEST_F(KnightFight, WaitsWhileItsEnemyFacesLeft) {
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {0, -3, 0}, 1000);
    gw::ObjectRef k = knight({2, -3, 0}, {3, 0, 0});
    scene.step();
    ctl(k)->target = e;
    ctl(k)->fighting = true;
    ctl(k)->move = true;
    auto* f = e->getComponent<PathFollower>();
    f->faceright = false;  // with no knight recorded on its side the enemy does not turn itself
    scene.advance(3.0f);
    EXPECT_FLOAT_EQ(k->transform.position().x, 2.0f);
    EXPECT_EQ(enemyLife(e), 1000);
    EXPECT_TRUE(f->fighting);  // claimed again every frame
    f->faceright = true;
    scene.advance(0.5f);
    EXPECT_LT(k->transform.position().x, 2.0f);
}

}  // namespace

namespace {

// An enemy without its fighting spots is not fought, and that is said once, not every frame.
TEST_F(KnightFight, AnEnemyWithoutFightingSpotsIsReportedOnce) {
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {0, -3, 0}, 1000);
    scene.destroy(e->findChild("RightPoint"));
    gw::ObjectRef k = knight({1.2f, -3, 0}, {3, 0, 0});
    scene.step();
    gw::Log::clear();
    pair(k, e);
    scene.advance(5.0f);
    size_t lines = 0;
    for (const auto& l : gw::Log::lines()) lines += l.text.find("has no child \"RightPoint\"") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(enemyLife(e), 1000);
}

}  // namespace
