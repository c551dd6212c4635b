// The mage tower and its homing bolt: facing, whom it shoots, the bolt's motion and contact,
// and the flames of fire bolts.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/physics.h"
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/Fire_Pooling.h"
#include "towers/ranged/MT_AddFire.h"
#include "towers/ranged/MT_Bullet.h"
#include "towers/ranged/MT_Controller.h"

namespace {

using Quorlin::MT_Bullet;
using Quorlin::MT_Controller;

// OneTower loads the field, builds an MT0 at the origin and runs one frame before each test, so
// the mage has started by the time a test body runs.
class MageTower : public towers_test::OneTower<MT_Controller> {
protected:
    float facing() { return t->findChild("Mage")->transform.localScale().x; }  // < 0: turned right
    // A reference, not a copy: it is bound while the base's pointer is still null, and SetUp fills
    // that pointer in afterwards.
    MT_Controller*& mage = controller;
};

TEST_F(MageTower, TurnsToTheEnemyThatEnteredLastAndCountsItsOwnXAsRight) {
    // The third case puts the last enemy at x = 0, exactly the tower's own x, and expects the mage
    // to face right.
    struct Case {
        float firstX, lastX;
        bool facesRight;
    } cases[] = {{-1.5f, 1.5f, true}, {1.5f, -1.5f, false}, {-1.0f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstX << " then " << c.lastX);
        gw::ObjectRef first = scene.spawn("Enemy", {c.firstX, -0.5f, 0});
        gw::ObjectRef last = towers_test::spawnEnemy(scene, "enemy1", {c.lastX, -0.5f, 0}, 1000);
        scene.step();
        // Replaces whatever the range zone may have listed during the step, so the order under
        // test is exactly this one. Only the last entry should matter for the turn and for the
        // bolt's target.
        mage->enemies = {first, last};
        mage->shot();
        EXPECT_EQ(facing() < 0, c.facesRight);
        gw::ObjectRef bolt = scene.find("Magic");
        ASSERT_TRUE(bolt);
        EXPECT_EQ(bolt->getComponent<MT_Bullet>()->target, last);
        EXPECT_TRUE(t->findChild("Mage")->getComponent<gw::Animator>()->GetBool("attack"));
        // Emptied before the objects go, so the tower has nothing to shoot at in the steps below,
        // and the next case's search for "Magic" can find only its own bolt.
        mage->enemies.clear();
        scene.destroy(bolt);
        scene.destroy(first);
        scene.destroy(last);
        scene.step(3);
        EXPECT_FALSE(t->findChild("Mage")->getComponent<gw::Animator>()->GetBool("attack"));  // played once
    }
}

// Both enemies stand at x = 2, to the right. A turn caused by either call would make the scale
// negative, so the final check on the facing covers both calls at once.
TEST_F(MageTower, NoBoltNoTurnWhenTheLastEnemyIsGoneOrTheTowerIsOff) {
    gw::ObjectRef gone = scene.spawn("Enemy", {2, 0, 0});
    scene.destroy(gone);
    scene.step();
    // The removed enemy stays in the list as a reference that tests false, and shot() has to cope
    // with it as the last entry.
    mage->enemies = {gone};
    mage->shot();
    mage->Turn_Off();
    mage->enemies = {towers_test::spawnEnemy(scene, "enemy1", {2, 0, 0}, 1000)};
    mage->shot();
    scene.step();
    EXPECT_FALSE(scene.find("Magic"));
    EXPECT_GT(facing(), 0);
}

// While a placement circle is out, a closed interface leaves the range shown and the tower deaf.
TEST_F(MageTower, APlacementCircleKeepsTheOpenLook) {
    towers_test::tap(scene, {0, 0.85f});
    ASSERT_TRUE(t->findChild("Interface"));
    // A bare object with this name is enough to hold the open look. The interface is then
    // destroyed directly instead of being closed by a tap.
    scene.spawn("circle");
    scene.destroy(t->findChild("Interface"));
    scene.step(2);
    EXPECT_TRUE(t->findChild("zoneImg")->getComponent<gw::SpriteRenderer>()->enabled());
    EXPECT_FALSE(t->getComponent<gw::CircleCollider2D>()->enabled());
    // The interface is long closed here, so the tower has to notice by itself that the circle is
    // gone, hide its range and take presses again within two frames.
    scene.destroy(scene.find("circle"));
    scene.step(2);
    EXPECT_FALSE(t->findChild("zoneImg")->getComponent<gw::SpriteRenderer>()->enabled());
    EXPECT_TRUE(t->getComponent<gw::CircleCollider2D>()->enabled());
}

// Works on the field without a tower, so the only bolts are the ones a test launches, with the
// damage and fire it chose.
class Bolt : public towers_test::Field {
protected:
    // Fills in the bolt's fields before its first frame. The member `bolt` follows only the latest
    // launch, so a test that launches again destroys the earlier bolt first.
    MT_Bullet& launch(gw::ObjectRef target, gw::Vec3 from, bool fire = false, int damage = 2) {
        bolt = scene.instantiate("MT/Mfire", from);
        bolt->setName("Magic");
        auto& b = *bolt->getComponent<MT_Bullet>();
        b.target = target;
        b.fire = fire;
        b.Damage_ = damage;
        return b;
    }
    // Counts every lit flame of the level's pool, whether a bolt's trail or an emitter placed it.
    int burning() {
        int n = 0;
        for (const gw::ObjectRef& f : scene.find("Instance_Point")->getComponent<Quorlin::Fire_Pooling>()->fireList)
            n += f->activeInHierarchy() ? 1 : 0;
        return n;
    }
    gw::ObjectRef bolt;
};

// From its second step on the bolt closes in at 2 units a second, whatever the frame length.
TEST_F(Bolt, StandsItsFirstStepThenHomesAtTwoUnitsASecond) {
    for (float dt : {0.02f, 0.05f}) {
        SCOPED_TRACE(dt);
        scene.dt = dt;
        gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {-6, 3, 0});
        scene.step();
        // The target is now 5 units away in y and 5 in z, so the distance is 5 * sqrt(2), about
        // 7.07, and depth counts. Ten moving steps close 20 * dt: 0.4 units at 0.02 s a frame, 1
        // unit at 0.05 s.
        target->transform.setPosition({-6, 3, 3});
        launch(target, {-6, -2, -2});
        scene.step();
        EXPECT_EQ(bolt->transform.position(), gw::Vec3(-6, -2, -2));
        scene.step(10);
        EXPECT_NEAR((target->transform.position() - bolt->transform.position()).length(), 5 * 1.41421356f - 20 * dt,
                    1e-4f);
        EXPECT_NE(bolt->transform.rotation(), 0.0f);  // spinning
        scene.destroy(bolt);
        scene.destroy(target);
        scene.step();
    }
}

TEST_F(Bolt, AnEnemyOnTheWayTakesTheHitAndTheBoltIsGone) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {4, -1, 0}, 10);
    gw::ObjectRef inTheWay = towers_test::spawnEnemy(scene, "enemy1", {1.5f, -1, 0}, 10);
    launch(target, {-1, -0.8f, 0}, false, 3);
    // In 2 s the bolt flies at most 4 units, short of its target 5 units away, so its
    // disappearance must come from the enemy at x = 1.5. That one drops from 10 to 7.
    scene.advance(2.0f);
    EXPECT_FALSE(bolt);
    EXPECT_EQ(inTheWay->getComponent<Quorlin::Enemies_Controller>()->life, 7);
    EXPECT_EQ(target->getComponent<Quorlin::Enemies_Controller>()->life, 10);
}

TEST_F(Bolt, VanishesAsSoonAsItsTargetIsGone) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {5, 3, 0});
    // Ten units lie between bolt and target, so the few steps flown here cannot end in a contact.
    launch(target, {-5, 3, 0});
    scene.step(5);
    scene.destroy(target);
    scene.step(2);
    EXPECT_FALSE(bolt);
}

TEST_F(Bolt, APlainBoltShowsNoFlamesAFireBoltItsTrailAndBothEmitters) {
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {5, 3, 0});
    launch(target, {-5, 3, 0});
    scene.step(10);
    EXPECT_FALSE(bolt->findChild("add3")->getComponent<Quorlin::MT_AddFire>()->enabled());
    EXPECT_FALSE(bolt->findChild("add4")->getComponent<Quorlin::MT_AddFire>()->enabled());
    EXPECT_EQ(burning(), 0);
    scene.destroy(bolt);
    launch(target, {-5, 3, 0}, true);
    // Eleven steps are well under the second a flame burns, and none was lit before, so every
    // flame placed still counts: 10 + 22 = 32.
    scene.step(11);
    EXPECT_TRUE(bolt->findChild("add3")->getComponent<Quorlin::MT_AddFire>()->enabled());
    EXPECT_EQ(burning(), 10 + 2 * 11);  // its own trail from its second step, two emitters every frame
}

// On Android phones the bolt moves once per physics step and its trail flames are a little
// larger and burn 0.3 s.
TEST(BoltOnAndroid, MovesPerPhysicsStepWithShorterLivedTrailFlames) {
    // Builds its own scene instead of using Field, because the platform is given when the scene is
    // constructed.
    support::TestScene scene(GW_TEST_DATA_DIR, 1, gw::Platform::Android);
    ASSERT_EQ(scene.load("test/towers_field"), "");
    scene.step();
    scene.dt = 0.05f;  // frames longer than the 0.02 s physics step
    gw::ObjectRef target = towers_test::spawnEnemy(scene, "enemy1", {6, 3, 0});
    scene.step();
    gw::ObjectRef bolt = scene.instantiate("MT/Mfire", {-6, 3, 0});
    bolt->setName("Magic");
    auto* b = bolt->getComponent<MT_Bullet>();
    b->target = target;
    b->fire = true;
    // The flight starts 12 units from the target, so what is missing from 12 is the distance
    // covered.
    auto moved = [&] { return 12.0 - (target->transform.position() - bolt->transform.position()).length(); };
    scene.step();  // the first of this frame's physics steps only wakes it, the next ones move it
    // One physics step moves the bolt 2 * 0.02 = 0.04 units, so a single moving step already
    // passes 0.03.
    EXPECT_GT(moved(), 0.03);
    scene.step(10);
    // Eleven frames of 0.05 s make 0.55 s. Less the waking step that is 0.53 s, or 1.06 units; the
    // tolerance leaves room for one physics step more or less.
    EXPECT_NEAR(moved(), 2.0 * (0.55 - 0.02), 0.05);
    const auto& pool = scene.find("Instance_Point")->getComponent<Quorlin::Fire_Pooling>()->fireList;
    gw::ObjectRef trail;
    // The scale of 0.04 tells trail flames from those of the emitters, which share the pool.
    for (const gw::ObjectRef& f : pool)
        if (f->activeInHierarchy() && f->transform.localScale().x == 0.04f) trail = f;
    ASSERT_TRUE(trail);
    // With the bolt gone nothing can take this flame from the pool again and relight it, which
    // would hide that it burnt out.
    scene.destroy(bolt);
    scene.step();
    scene.advance(0.3f);
    EXPECT_FALSE(trail->activeInHierarchy());
}

}  // namespace
