// The rain of fire: whom it hurts when it lands (everyone inside its circle, no one outside),
// the burning ground it leaves (a burn a tick for its burning seconds, to whoever stands on it),
// and that all of it runs on game time: nothing while paused, twice as fast at 2x.
#include "towers/spell/Fire_Rain.h"

#include <gtest/gtest.h>

#include "tests/towers/towers_fixture.h"

namespace {

class FireRain : public towers_test::Field {
protected:
    Quorlin::Fire_Rain& cast(gw::Vec3 at) {
        rain = scene.instantiate("Spell/FireRain", at);
        return *rain->getComponent<Quorlin::Fire_Rain>();
    }
    static int life(const gw::ObjectRef& e) { return e->getComponent<Quorlin::Enemies_Controller>()->life; }
    gw::ObjectRef rain;
};

TEST_F(FireRain, LandsOnEveryEnemyInsideItsCircleAndOnNoOneOutside) {
    Quorlin::Fire_Rain& fire = cast({0, 0, 0});
    const float r = fire.radius;
    struct Spot {
        gw::Vec3 at;
        bool hit;
    } spots[] = {{{0, 0, 0}, true},           {{r * 0.7f, r * 0.7f, 0}, true},  // inside, on a diagonal
                 {{-r + 0.05f, 0, 0}, true},  {{0, -(r + 0.05f), 0}, false},    // just in, just out
                 {{r * 0.8f, r * 0.8f, 0}, false}};                               // out on the diagonal
    std::vector<gw::ObjectRef> enemies;
    for (const Spot& s : spots) enemies.push_back(towers_test::spawnEnemy(scene, "enemy1", s.at, 100));
    scene.advance(fire.fallSeconds - 0.1f);
    for (const gw::ObjectRef& e : enemies) EXPECT_EQ(life(e), 100) << "hurt before the fire landed";
    scene.advance(0.15f);
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(life(enemies[i]), spots[i].hit ? 100 - fire.damage : 100);
    }
    EXPECT_TRUE(fire.ground->activeSelf());
}

TEST_F(FireRain, TheGroundBurnsWhoeverIsOnItEachTickUntilItGoesOut) {
    const Quorlin::Fire_Rain& live = cast({0, -3, 0});
    struct {
        int damage, burnDamage;
        float fallSeconds, burnTick;
        int burns;
    } const fire{live.damage, live.burnDamage, live.fallSeconds, live.burnTick,
                 int(live.burnSeconds / live.burnTick + 0.5f)};  // the rain itself goes at the end
    const int burns = fire.burns;
    ASSERT_GT(burns, 1);
    gw::ObjectRef stays = towers_test::spawnEnemy(scene, "enemy1", {0.2f, -3, 0}, 100);
    gw::ObjectRef late = towers_test::spawnEnemy(scene, "enemy1", {5, -3, 0}, 100);  // walks in later
    scene.advance(fire.fallSeconds + 0.05f);
    EXPECT_EQ(life(stays), 100 - fire.damage);
    late->transform.setPosition({-0.3f, -3, 0});
    scene.advance(fire.burnTick);
    EXPECT_EQ(life(stays), 100 - fire.damage - fire.burnDamage);
    EXPECT_EQ(life(late), 100 - fire.burnDamage);  // the burning ground, not the impact
    scene.advance(fire.burnTick * float(burns - 1) - 0.1f);  // just before the last burn
    EXPECT_EQ(life(stays), 100 - fire.damage - (burns - 1) * fire.burnDamage);
    ASSERT_TRUE(rain) << "gone before its last burn";
    scene.advance(0.2f);
    EXPECT_EQ(life(stays), 100 - fire.damage - burns * fire.burnDamage);
    EXPECT_FALSE(rain) << "still burning after its burning seconds";
    scene.advance(fire.burnTick * 2);
    EXPECT_EQ(life(stays), 100 - fire.damage - burns * fire.burnDamage);
}

TEST_F(FireRain, AKillPaysOnceAndADyingBruteTakesNoMoreBurns) {
    const int before = towers_test::money(scene);
    gw::ObjectRef brute = towers_test::spawnEnemy(scene, "enemy3", {0, 0, 0}, 1);
    Quorlin::Fire_Rain& fire = cast({0, 0, 0});
    const int reward = brute->getComponent<Quorlin::Enemies_Controller>()->moneyWhenKill;
    scene.advance(fire.fallSeconds + fire.burnTick + 0.05f);  // the impact kills; a burn follows meanwhile
    EXPECT_EQ(towers_test::money(scene), before + reward);
}

// The same cast played paused for a while, and at 2x: the impact comes after the same game
// time, so after half the frames at 2x and never while the game stands still.
TEST_F(FireRain, StopsWithThePauseAndRunsTwiceAsFastAt2x) {
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {0, 0, 0}, 100);
    Quorlin::Fire_Rain& fire = cast({0, 0, 0});
    scene.step();
    scene.engine().time().paused = true;
    scene.step(int(fire.fallSeconds / 0.02f) * 3);
    EXPECT_EQ(life(enemy), 100);
    scene.engine().time().paused = false;
    scene.engine().time().timeScale = 2.0f;
    const int framesTo2x = int(fire.fallSeconds / 0.02f / 2.0f) + 1;
    scene.step(framesTo2x);
    EXPECT_EQ(life(enemy), 100 - fire.damage);
    scene.step(int(fire.burnTick / 0.02f / 2.0f) + 1);
    EXPECT_EQ(life(enemy), 100 - fire.damage - fire.burnDamage);
}

}  // namespace
