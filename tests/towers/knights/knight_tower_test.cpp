// The knight tower: its knight supply, door, pairing of reported enemies, reset, upgrades and
// the sorcerer's switch-off.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/towers/knights/knights_fixture.h"

namespace {

using Quorlin::KT_Controller;
using Quorlin::PathFollower;

class KnightTower : public towers_test::OneTower<KT_Controller, knights_test::Knights> {
protected:
    gw::ObjectRef k(const char* name) const { return t->findChild(name); }
    int bars() const {
        int n = 0;
        for (gw::GameObject* c : t->transform.children()) n += c->name() == "ProgressBar";
        return n;
    }
    float doorY() const { return t->findChild("door")->transform.position().y; }
    /// Time from now until the frame in which `name` appears (or -1 after `limit` seconds).
    float untilKnight(const char* name, float limit = 20.0f) {
        const float start = scene.engine().time().time();
        while (!k(name) && scene.engine().time().time() - start < limit) scene.step();
        return k(name) ? scene.engine().time().time() - start : -1.0f;
    }
    KT_Controller*& kt = controller;
};

// Three 4-second waits bring out Knight1..3; a lost knight's slot is refilled after 11 s, under
// its old name.
TEST_F(KnightTower, BringsOutThreeKnightsAtFourSecondsThenReplacesAfterEleven) {
    EXPECT_EQ(bars(), 1);
    EXPECT_NEAR(untilKnight("Knight1"), 4.0f, 0.05f);
    EXPECT_NEAR(untilKnight("Knight2"), 4.0f, 0.05f);
    EXPECT_NEAR(untilKnight("Knight3"), 4.0f, 0.05f);
    scene.advance(5.0f);
    EXPECT_EQ(bars(), 0);
    auto* k1 = ctl(k("Knight1"));
    EXPECT_EQ(k1->life, 20);
    EXPECT_EQ(k1->damage, 3);
    EXPECT_EQ(k1->flag, t->findChild("flag"));
    EXPECT_FLOAT_EQ(t->findChild("flag")->transform.position().z, t->findChild("flag")->transform.position().y + 0.2f);
    scene.destroy(k("Knight2"));
    scene.step(2);  // removed at the end of the first frame, missed in the second
    EXPECT_EQ(bars(), 1);
    EXPECT_NEAR(untilKnight("Knight2"), 11.0f, 0.05f);
    EXPECT_TRUE(k("Knight1") && k("Knight3"));
}

// Opens for each new knight at 0.25 units/s, starts closing 2 s after it is open, and a knight
// created while it closes sends it back up.
TEST_F(KnightTower, TheDoorOpensForEachKnightAndClosesTwoSecondsLater) {
    const float closedY = doorY();
    const float openedY = t->findChild("opened")->transform.position().y;
    untilKnight("Knight1");
    scene.step();
    EXPECT_GT(doorY(), closedY);
    scene.advance((openedY - closedY) / 0.25f + 0.05f);
    EXPECT_NEAR(doorY(), openedY, 1e-5f);
    scene.advance(1.9f);
    EXPECT_NEAR(doorY(), openedY, 1e-5f);
    untilKnight("Knight2");  // at 8 s: the door has begun to close
    const float low = doorY();
    EXPECT_LT(low, openedY);
    scene.advance(0.2f);
    EXPECT_GT(doorY(), low);
}

// Entries are visited in order; busy knights are never chosen, and an enemy that already
// fights someone else's knight is left alone.
TEST_F(KnightTower, PairsEnemiesInOrderWithFreeKnightsOnly) {
    scene.advance(12.5f);
    ASSERT_TRUE(k("Knight3"));
    gw::ObjectRef busy = towers_test::spawnEnemy(scene, "enemy1", {8, 3, 0}, 1000);
    gw::ObjectRef other = scene.spawn("OtherKnight", {8, 0, 0});
    gw::ObjectRef a = towers_test::spawnEnemy(scene, "enemy1", {8, -3, 0}, 1000);
    gw::ObjectRef b = towers_test::spawnEnemy(scene, "enemy1", {9, -3, 0}, 1000);
    gw::ObjectRef c = towers_test::spawnEnemy(scene, "enemy1", {7, -3, 0}, 1000);
    scene.step();
    for (const char* n : {"Knight1", "Knight2"}) {
        ctl(k(n))->fighting = true;
        ctl(k(n))->target = busy;
    }
    c->getComponent<PathFollower>()->fighting = true;
    c->getComponent<PathFollower>()->target = other;
    kt->enemyAdd(c);
    kt->enemyAdd(a);
    kt->enemyAdd(b);
    scene.step();
    EXPECT_EQ(c->getComponent<PathFollower>()->target, other);
    EXPECT_EQ(a->getComponent<PathFollower>()->target, k("Knight3"));
    EXPECT_TRUE(a->getComponent<PathFollower>()->fighting);
    EXPECT_EQ(ctl(k("Knight3"))->target, a);
    EXPECT_TRUE(ctl(k("Knight3"))->move);
    EXPECT_FALSE(b->getComponent<PathFollower>()->target);
    EXPECT_FALSE(b->getComponent<PathFollower>()->fighting);
    // Knight1 becomes free: b is offered again and taken.
    ctl(k("Knight1"))->fighting = false;
    ctl(k("Knight1"))->target = {};
    scene.step();
    EXPECT_EQ(b->getComponent<PathFollower>()->target, k("Knight1"));
}

// An enemy stepping into the range around the flag is reported, paired, fought and killed.
TEST_F(KnightTower, KnightsFightAndKillAnEnemyInRange) {
    scene.advance(12.5f);
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {0.4f, -2.2f, 0}, 5);
    scene.advance(0.3f);
    ASSERT_EQ(kt->enemies, std::vector<gw::ObjectRef>{e});
    EXPECT_EQ(e->getComponent<PathFollower>()->target, k("Knight1"));
    scene.advance(15.0f);
    EXPECT_FALSE(e);
    EXPECT_TRUE(kt->enemies.empty());
    EXPECT_FALSE(ctl(k("Knight1"))->fighting);
}

TEST_F(KnightTower, ResetReleasesEveryEnemyAndKnightAndMovesTheTargetedZoneToTheFlag) {
    scene.advance(12.5f);
    std::vector<gw::ObjectRef> es;
    const char* names[] = {"Knight1", "Knight2", "Knight3"};
    for (int i = 0; i < 3; ++i) {
        es.push_back(towers_test::spawnEnemy(scene, "enemy1", {8.0f + i, -3, 0}, 1000));
        kt->enemyAdd(es.back());
    }
    scene.step();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ctl(k(names[i]))->target, es[size_t(i)]);
    gw::ObjectRef flagObj = t->findChild("flag");
    flagObj->transform.setPosition({1, -2, 0});
    kt->Reset();
    EXPECT_TRUE(kt->enemies.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(es[size_t(i)]->getComponent<PathFollower>()->fighting);
        EXPECT_FALSE(es[size_t(i)]->getComponent<PathFollower>()->target);
        EXPECT_FALSE(ctl(k(names[i]))->fighting);
        EXPECT_FALSE(ctl(k(names[i]))->target);
    }
    const gw::Vec3 tz = t->findChild("TargetedZone")->transform.position();
    EXPECT_FLOAT_EQ(tz.x, 1.0f);
    EXPECT_FLOAT_EQ(tz.y, -2.0f);
}

TEST_F(KnightTower, UpgradesReachExistingAndLaterKnights) {
    scene.advance(8.5f);  // two knights
    ctl(k("Knight1"))->reduceLife(6);
    kt->damage = 5;
    kt->setDamage();
    kt->life = 25;
    kt->setShield();
    EXPECT_TRUE(kt->shield);
    for (const char* n : {"Knight1", "Knight2"}) {
        EXPECT_EQ(ctl(k(n))->damage, 5);
        EXPECT_EQ(ctl(k(n))->life, 25);
        EXPECT_TRUE(ctl(k(n))->shield);
    }
    untilKnight("Knight3");
    scene.step();
    EXPECT_EQ(ctl(k("Knight3"))->damage, 5);
    EXPECT_EQ(ctl(k("Knight3"))->maxLife(), 25);
    EXPECT_TRUE(ctl(k("Knight3"))->shield);
    EXPECT_FLOAT_EQ(k("Knight3")->getComponent<gw::Animator>()->GetLayerWeight(1), 1.0f);
}

// Switched off during a wait: the bar goes, no knight comes until the runes' 5 s are over and a
// full new wait has run.
TEST_F(KnightTower, TurnOffDropsTheWaitAndStartsAFreshOneWhenBackOn) {
    scene.advance(1.0f);
    kt->Turn_Off();
    scene.step();
    EXPECT_EQ(bars(), 0);
    EXPECT_TRUE(kt->isOff());
    EXPECT_NEAR(untilKnight("Knight1"), 5.0f + 4.0f, 0.06f);
    EXPECT_FALSE(kt->isOff());
}

}  // namespace

namespace {

// A tower without its door still brings out knights, and says once what it lacks.
class KnightTowerParts : public knights_test::Knights {};

TEST_F(KnightTowerParts, ATowerWithoutItsDoorIsReportedOnceAndStillWorks) {
    gw::Log::clear();
    gw::ObjectRef t = tower("KT", {0, 0, 0});
    t->findChild("door")->transform.setParent({});  // before its set-up looks for it
    scene.advance(14.0f);
    size_t lines = 0;
    for (const auto& l : gw::Log::lines()) lines += l.text.find("lacks its child \"door\"") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(t->findChild("Knight1"));
}

}  // namespace
