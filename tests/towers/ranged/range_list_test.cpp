// Range zones and the enemy list every tower keeps: which towers hear of which enemies, the
// order of the list, and the single-walk removals.
#include <gtest/gtest.h>

#include "tests/towers/towers_fixture.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/range_list.h"

namespace {

using Quorlin::range_list::remove;
using Quorlin::range_list::removeNull;

// Exercises the two list functions on plain vectors, with no tower or zone involved.
class RangeList : public ::testing::Test {
protected:
    // Must stay declared above the objects: members are initialised in declaration order, and each
    // spawn below needs a finished scene.
    support::TestScene scene;
    gw::ObjectRef a = scene.spawn("Enemy1"), b = scene.spawn("Enemy2"), c = scene.spawn("Enemy3"),
                  d = scene.spawn("Enemy4");
};

TEST_F(RangeList, TwoAdjacentRemovedEntriesTakeTwoPurges) {
    std::vector<gw::ObjectRef> list{a, b, c, d};
    scene.destroy(b);
    scene.destroy(c);
    scene.step();
    // The walk removes index 1, the second dead entry slides into that place, and the walk goes on
    // to index 2, which is now d. One dead entry is therefore left for the next call.
    removeNull(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], a);
    EXPECT_FALSE(list[1]);
    EXPECT_EQ(list[2], d);
    removeNull(list);
    EXPECT_EQ(list, (std::vector<gw::ObjectRef>{a, d}));
}

TEST_F(RangeList, RemoveByNameSkipsTheEntryThatMovesIntoThePlaceItFreed) {
    std::vector<gw::ObjectRef> list{a, a, b, a};  // entries are not deduplicated
    // Index 0 is removed and the second a moves into it unseen. The walk then passes b at index
    // 1... wait for the last a at index 2 and removes it, which leaves {a, b}.
    remove(list, "Enemy1");
    EXPECT_EQ(list, (std::vector<gw::ObjectRef>{a, b}));
    remove(list, "Nobody");
    EXPECT_EQ(list, (std::vector<gw::ObjectRef>{a, b}));
    std::vector<gw::ObjectRef> empty;
    remove(empty, "Enemy1");
    removeNull(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(RangeList, RemoveByNameLeavesRemovedEntriesForThePurge) {
    std::vector<gw::ObjectRef> list{a, b};
    scene.destroy(a);
    scene.step();
    // The walk meets the dead entry first and must get past it without a match to reach b.
    remove(list, "Enemy2");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]);
}

// Runs real towers and enemies on the field, so the lists change only through enemies entering and
// leaving the zones.
class Zones : public towers_test::Field {
protected:
    // Returns the controller's own list, so later changes show through it. The tower must be an AT
    // or an MT, as the second lookup is used without a check.
    std::vector<gw::ObjectRef>& listOf(gw::ObjectRef t) {
        if (auto* at = t->getComponent<Quorlin::AT_Controller>()) return at->enemies;
        return t->getComponent<Quorlin::MT_Controller>()->enemies;
    }
    // Sets s_timer before the tower's first frame, on whichever of the two controllers it carries.
    gw::ObjectRef slowTower(const std::string& kind, gw::Vec3 at) {
        gw::ObjectRef t = tower(kind, at);
        if (auto* archer = t->getComponent<Quorlin::AT_Controller>()) archer->s_timer = 1000;
        if (auto* mage = t->getComponent<Quorlin::MT_Controller>()) mage->s_timer = 1000;
        return t;
    }
    // The two frames let the zones register the new position before a test reads a list.
    void moveTo(gw::ObjectRef enemy, gw::Vec3 p) {
        enemy->transform.setPosition(p);
        scene.step(2);
    }
};

TEST_F(Zones, OnlyTowersWithTheKnownNamesHearOfEnemies) {
    struct Case {
        const char* kind;
        const char* name;
        bool hears;
    } cases[] = {{"AT", "AT0", true}, {"AT", "AT1", true}, {"AT", "AT2", true}, {"AT", "AT3", false},
                 {"AT", "AT", false}, {"MT", "MT0", true}, {"MT", "MT1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gw::ObjectRef t = slowTower(c.kind, {0, 0, 0});
        // The object's name decides, not its controller: an archer renamed to AT3 keeps its
        // AT_Controller and still hears of nothing.
        t->setName(c.name);
        gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {6, 0, 0});
        scene.step(2);
        moveTo(enemy, {1, 0, 0});
        EXPECT_EQ(listOf(t).size(), c.hears ? 1u : 0u);
        moveTo(enemy, {6, 0, 0});
        EXPECT_TRUE(listOf(t).empty());
        // Cleared away so that the next case has the origin to itself.
        scene.destroy(t);
        scene.destroy(enemy);
        scene.step();
    }
}

TEST_F(Zones, TheEnemyThatEnteredLastIsAtTheEndAndEnemy3CountsForRangedTowers) {
    gw::ObjectRef t = slowTower("MT", {0, 0, 0});
    gw::ObjectRef first = towers_test::spawnEnemy(scene, "enemy3", {6, 0, 0});
    gw::ObjectRef second = towers_test::spawnEnemy(scene, "enemy1", {-6, 0, 0});
    scene.step(2);
    moveTo(first, {1, 0, 0});
    moveTo(second, {-1, 0, 0});
    // The order matters because the mage's shot() takes the last entry as its target.
    EXPECT_EQ(listOf(t), (std::vector<gw::ObjectRef>{first, second}));
    moveTo(first, {6, 0, 0});
    moveTo(first, {1, 0, 0});  // out and in again: to the end
    EXPECT_EQ(listOf(t), (std::vector<gw::ObjectRef>{second, first}));
}

TEST_F(Zones, AnEnemyInTwoZonesLeavesOnlyTheOneItWalksOutOf) {
    gw::ObjectRef left = slowTower("AT", {-1.2f, 0, 0});
    gw::ObjectRef right = slowTower("MT", {1.2f, 0, 0});
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy2", {0, -6, 0});
    scene.step(2);
    moveTo(enemy, {0, -0.5f, 0});
    EXPECT_EQ(listOf(left).size(), 1u);
    EXPECT_EQ(listOf(right).size(), 1u);
    // At x = -3 the enemy is 1.8 units to the side of the left tower but 4.2 from the right one,
    // so only the right zone is left. The left list must keep its entry.
    moveTo(enemy, {-3, -0.5f, 0});
    EXPECT_EQ(listOf(left).size(), 1u);
    EXPECT_TRUE(listOf(right).empty());
}

TEST_F(Zones, CollidersWithoutTheEnemyTagAreIgnored) {
    gw::ObjectRef t = slowTower("AT", {0, 0, 0});
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {6, 0, 0});
    scene.step(2);
    // Changed only after the enemy has started, since starting is what gives it the "Respawn" tag.
    enemy->setTag("Untagged");
    moveTo(enemy, {1, 0, 0});
    EXPECT_TRUE(listOf(t).empty());
}

}  // namespace
