// Enemy life and combat: the bar decides death, the reward, the slow death of "enemy3",
// arrows, strikes at a knight, and the sorcerer's runes on towers.
#include "enemies/Enemies_Controller.h"

#include <gtest/gtest.h>

#include "core/level_events.h"
#include "enemies/Damage.h"
#include "enemies/Fighter.h"
#include "enemies/PathFollower.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "tests/support/level.h"

namespace enemies_test {

/// Stands in for a tower: counts the "Turn_Off" messages it gets.
class Tower_StandIn final : public gw::Component {
public:
    int turnedOff = 0;
    void Turn_Off() { ++turnedOff; }
};

/// Stands in for a knight: walks to its spot while `move` is true, counts the blows it takes.
class Knight_StandIn final : public gw::Component, public Quorlin::Fighter {
public:
    bool move = true;
    int taken = 0;
    bool isMoving() const override { return move; }
    void reduceLife(int value) override { taken += value; }
};

}  // namespace enemies_test

GW_COMPONENT(enemies_test::Tower_StandIn, GW_NO_FIELDS, GW_METHODS(Turn_Off))
GW_COMPONENT(enemies_test::Knight_StandIn, GW_NO_FIELDS, GW_NO_METHODS)

namespace {

using enemies_test::Knight_StandIn;
using enemies_test::Tower_StandIn;
using Quorlin::Enemies_Controller;

class EnemyLife : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scene.load("test/level_core"), ""); }

    /// An enemy of template `type` standing still at `at` with `life` and a bar of `width`.
    Enemies_Controller& enemy(const char* type, int life, float width = 1.0f, gw::Vec3 at = {}) {
        gw::ObjectRef e = scene.instantiate(std::string("Enemies/") + type, at);
        auto& c = *e->getComponent<Enemies_Controller>();
        c.type = type;
        c.life = life;
        e->getComponent<Quorlin::PathFollower>()->speed = 0;
        gw::GameObject* bar = bar_of(c);
        bar->transform.setLocalScale({width, bar->transform.localScale().y, 1});
        scene.step();
        return c;
    }
    static gw::GameObject* bar_of(const Enemies_Controller& c) {
        for (gw::GameObject* ch : c.transform().children())
            if (ch->name() == "Lifebar") return ch;
        return nullptr;
    }
    /// A tower "AT0" at `at` with a range zone of radius 1, listening for "Turn_Off".
    Tower_StandIn& tower(gw::Vec3 at) {
        gw::ObjectRef t = scene.spawn("AT0", at);
        auto& stand = scene.add<Tower_StandIn>(t);
        gw::ObjectRef zone = scene.spawn("zone", at, t);
        zone->setLayer(scene.engine().layerIndex("tower"));
        auto& circle = scene.add<gw::CircleCollider2D>(zone);
        circle.isTrigger = true;
        circle.radius = 1.0f;
        return stand;
    }
    int money() { return support::levelController(scene).countMoney(); }
    size_t count(const char* name) {
        size_t n = 0;
        for (gw::ObjectRef o : scene.engine().allObjects()) n += o->name() == name && !o->destroying();
        return n;
    }

    support::TestScene scene;
};

TEST_F(EnemyLife, SetUpTagsLayersAndStillsTheAnimator) {
    Enemies_Controller& e = enemy("enemy1", 5);
    EXPECT_TRUE(e.gameObject().compareTag("Respawn"));
    EXPECT_EQ(e.gameObject().layer(), scene.engine().layerIndex("enemies"));
    auto* anim = e.gameObject().getComponent<gw::Animator>();
    EXPECT_FALSE(anim->GetBool("dead"));
    EXPECT_FALSE(anim->GetBool("attack"));
}

// The bar, not the life, decides: a hit that would take the bar below zero kills, pays once
// and leaves the bar as it was; every hit splashes blood.
TEST_F(EnemyLife, DiesWhenTheBarCannotTakeTheHit) {
    const struct {
        int life;
        std::vector<int> survived;
        float barLeft;
        int killingHit;
    } cases[] = {{20, {20}, 0.0f, 1}, {10, {3, 3, 3}, 0.1f, 3}, {0, {}, 1.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life);
        Enemies_Controller& e = enemy("enemy1", c.life);
        const gw::ObjectRef obj = e.object();
        const int before = money(), reward = e.moneyWhenKill;
        for (int hit : c.survived) e.reduceLife(hit);
        scene.step();
        ASSERT_TRUE(obj);
        EXPECT_NEAR(bar_of(e)->transform.localScale().x, c.barLeft, 1e-5f);
        EXPECT_EQ(money(), before);
        e.reduceLife(c.killingHit);
        EXPECT_EQ(count("blood"), c.survived.size() + 1);
        scene.step();
        EXPECT_FALSE(obj);
        EXPECT_EQ(money(), before + reward);
        scene.advance(1.1f);  // the splashes go
    }
}

// The killing hit pays once: a brute hit again while it falls, or a raider hit twice in the frame
// it dies in (it goes only at the frame's end), is paid for, counted and removed once, and the
// later hits splash nothing.
TEST_F(EnemyLife, KilledOnceHowEverOftenItIsHitWhileDying) {
    int kills = 0;
    scene.engine().events().subscribe<Quorlin::events::EnemyKilled>(
        support::levelController(scene), [&kills](const Quorlin::events::EnemyKilled&) { ++kills; });
    for (const char* type : {"enemy1", "enemy3"}) {
        SCOPED_TRACE(type);
        const bool brute = std::string(type) == "enemy3";
        Enemies_Controller& e = enemy(type, 2);
        const gw::ObjectRef obj = e.object();
        const int before = money(), reward = e.moneyWhenKill;
        kills = 0;
        auto hitAgain = [&] {
            const size_t calls = scene.engine().pendingCallCount();
            e.reduceLife(3);
            EXPECT_EQ(scene.engine().pendingCallCount(), calls);  // no second removal scheduled
        };
        e.reduceLife(3);
        hitAgain();  // the same frame
        if (brute) {
            EXPECT_TRUE(e.gameObject().getComponent<gw::Animator>()->GetBool("dead"));
            scene.advance(0.3f);
            ASSERT_TRUE(obj);
            hitAgain();  // while it falls
        }
        EXPECT_EQ(money(), before + reward);
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(count("blood"), 1u);
        scene.advance(0.25f);  // past the brute's half second
        EXPECT_FALSE(obj);
        scene.advance(1.1f);  // the splash goes
    }
}

TEST_F(EnemyLife, ArrowTakesItsDamageFromTheLife) {
    Enemies_Controller& e = enemy("enemy1", 10, 1.0f, {2, 0, 0});
    gw::ObjectRef arrow = scene.spawn("Arrow", {2, 0.3f, 0});
    arrow->setLayer(scene.engine().layerIndex("tower"));
    scene.add<gw::CircleCollider2D>(arrow).radius = 0.1f;
    scene.add<Quorlin::Damage>(arrow).Damage_ = 4;
    scene.step(3);
    EXPECT_EQ(e.life, 6);
    EXPECT_NEAR(bar_of(e)->transform.localScale().x, 0.6f, 1e-5f);
}

// A magic bolt hurts by its MT_Bullet's Damage_ and splashes twice: where it hit and at the enemy.
TEST_F(EnemyLife, MagicBoltHurtsAndSplashesTwice) {
    const gw::TypeInfo* bolt = gw::TypeRegistry::instance().find("MT_Bullet");
    if (!bolt) GTEST_SKIP() << "no magic bolt in this build";
    Enemies_Controller& e = enemy("enemy1", 10, 1.0f, {-2, 0, 0});
    gw::ObjectRef magic = scene.spawn("Magic", {-2, 0.4f, 0});
    magic->setLayer(scene.engine().layerIndex("tower"));
    scene.add<gw::CircleCollider2D>(magic).radius = 0.1f;
    gw::Component& bullet = magic->addComponent(bolt->create());
    ASSERT_TRUE(gw::setField(bullet, "Damage_", 3));
    scene.step();
    EXPECT_EQ(e.life, 7);
    EXPECT_EQ(count("blood"), 2u);

    // One on a brute already falling does nothing, not even where it struck.
    scene.advance(1.1f);
    Enemies_Controller& brute = enemy("enemy3", 2, 1.0f, {2, 0, 0});
    brute.reduceLife(3);
    magic = scene.spawn("Magic", {2, 0.4f, 0});
    magic->setLayer(scene.engine().layerIndex("tower"));
    scene.add<gw::CircleCollider2D>(magic).radius = 0.1f;
    ASSERT_TRUE(gw::setField(magic->addComponent(bolt->create()), "Damage_", 3));
    scene.step();
    EXPECT_EQ(brute.life, -1);
    EXPECT_EQ(count("blood"), 1u);
}

// Standing to fight, it strikes only once the knight has reached its spot: a blow at once,
// a second 0.1 s later, and the next strike after the attack delay.
TEST_F(EnemyLife, StrikesTheKnightOnlyOnceItStandsAtItsSpot) {
    Enemies_Controller& e = enemy("enemy1", 10);
    auto& knight = scene.add<Knight_StandIn>(scene.spawn("Knight1", {0.75f, 0, 0}));
    auto* follower = e.gameObject().getComponent<Quorlin::PathFollower>();
    follower->target = knight.object();
    follower->setFight();
    scene.advance(1.0f);
    EXPECT_EQ(knight.taken, 0);

    knight.move = false;
    scene.step();
    EXPECT_EQ(knight.taken, 3);
    EXPECT_TRUE(e.gameObject().getComponent<gw::Animator>()->GetBool("attack") ||
                e.gameObject().getComponent<gw::Animator>()->isInState("Attack"));
    scene.advance(0.12f);
    EXPECT_EQ(knight.taken, 6);
    scene.advance(1.8f);
    EXPECT_EQ(knight.taken, 6);
    scene.advance(0.2f);
    EXPECT_EQ(knight.taken, 12);
    EXPECT_FALSE(e.gameObject().getComponent<gw::Animator>()->GetBool("walk"));
}

class SorcererRunes : public EnemyLife {
protected:
    void SetUp() override {
        EnemyLife::SetUp();
        support::levelController(scene).Sorcerer_Runes_Time = 1.0f;
    }
    gw::ObjectRef runesOn(const Tower_StandIn& t) {
        gw::ObjectRef found;
        for (gw::GameObject* ch : t.transform().children())
            if (ch->name() == "Runes") found = ch->ref();
        return found;
    }
};

TEST_F(SorcererRunes, MarkAHeldTowerAndHoldTheSorcerer) {
    Tower_StandIn& t = tower({3, 0, 0.02f});
    Enemies_Controller& sorcerer = enemy("enemy2", 10, 1.0f, {3, 0.2f, 0});
    scene.step(2);
    EXPECT_EQ(t.turnedOff, 1);
    gw::ObjectRef runes = runesOn(t);
    ASSERT_TRUE(runes);
    EXPECT_EQ(runes->transform.position().y, -0.3f);
    EXPECT_FLOAT_EQ(runes->transform.position().z, 0.02f - 1.0f);
    EXPECT_FALSE(sorcerer.gameObject().getComponent<gw::Animator>()->GetBool("walk"));

    // A second sorcerer in the same range while the mark stands: nothing.
    enemy("enemy2", 10, 1.0f, {3.2f, 0, 0});
    scene.step(2);
    EXPECT_EQ(t.turnedOff, 1);
    size_t marks = 0;
    for (gw::GameObject* ch : t.transform().children()) marks += ch->name() == "Runes";
    EXPECT_EQ(marks, 1u);

    // Once the mark is gone the next sorcerer casts anew.
    scene.advance(1.0f);
    EXPECT_FALSE(runesOn(t));
    enemy("enemy2", 10, 1.0f, {2.8f, 0, 0});
    scene.step(2);
    EXPECT_EQ(t.turnedOff, 2);
    EXPECT_TRUE(runesOn(t));
}

TEST_F(SorcererRunes, OtherKindsCastNothing) {
    Tower_StandIn& t = tower({3, 0, 0});
    enemy("enemy1", 10, 1.0f, {3, 0, 0});
    enemy("enemy3", 10, 1.0f, {3, 0, 0});
    scene.step(3);
    EXPECT_EQ(t.turnedOff, 0);
    EXPECT_FALSE(runesOn(t));
}

// Two towers: each gets its mark; the sorcerer's hold ends with the first of its two releases.
TEST_F(SorcererRunes, TwoTowersTwoMarksAndTheFirstReleaseFreesTheSorcerer) {
    Tower_StandIn& first = tower({0, 0, 0});
    Enemies_Controller& sorcerer = enemy("enemy2", 10, 1.0f, {0.3f, 0, 0});
    auto* follower = sorcerer.gameObject().getComponent<Quorlin::PathFollower>();
    follower->path = {scene.spawn("End", {50, 0, 0})};
    follower->speed = 1.0f;
    scene.step(2);
    ASSERT_EQ(first.turnedOff, 1);
    scene.advance(0.5f);
    Tower_StandIn& second = tower(sorcerer.transform().position());
    scene.step(2);
    EXPECT_EQ(second.turnedOff, 1);
    EXPECT_TRUE(runesOn(first));
    EXPECT_TRUE(runesOn(second));

    const float heldAt = sorcerer.transform().position().x;
    scene.advance(0.3f);
    EXPECT_EQ(sorcerer.transform().position().x, heldAt);
    scene.advance(0.3f);  // 1 s after the first cast
    EXPECT_GT(sorcerer.transform().position().x, heldAt);
}

TEST_F(SorcererRunes, RingTurnsTenDegreesASecondAndTheMarkGoesByItself) {
    gw::ObjectRef mark = scene.instantiate("Enemies/StopTime", {});
    gw::GameObject* ring = nullptr;
    for (gw::GameObject* ch : mark->transform.children())
        if (ch->name() == "Ring") ring = ch;
    ASSERT_TRUE(ring);
    scene.advance(0.5f);
    EXPECT_NEAR(ring->transform.localRotation(), 5.0f, 0.25f);
    EXPECT_EQ(mark->transform.localRotation(), 0.0f);
    scene.advance(0.55f);
    EXPECT_FALSE(mark);
}

TEST_F(EnemyLife, BloodSplashGoesUnderEnvironmentAndAwayAfterASecond) {
    gw::ObjectRef blood = scene.instantiate("Global/blood", {1, 2, 2});
    scene.step();
    EXPECT_EQ(blood->transform.parent(), scene.find("Environment").get());
    EXPECT_EQ(blood->transform.position(), gw::Vec3(1, 2, 2));
    scene.advance(0.9f);
    EXPECT_TRUE(blood);
    scene.advance(0.15f);
    EXPECT_FALSE(blood);
}

}  // namespace
