// A knight tower's rally flag starts on a road: on every site of every level, desktop and phone,
// the flag of a tower built there stands where the enemies walk, inside the tower's area, with
// its knights off the tower's own picture; a flag whose own place is already on a road stays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/progress.h"
#include "level/roads.h"
#include "platform/physics.h"
#include "tests/support/test_scene.h"
#include "tower_ui/Onclick_CP.h"

namespace {

float reachOf(const gw::GameObject& zone) {
    return zone.getComponent<gw::CircleCollider2D>()->radius * zone.transform.lossyScale().x;
}

TEST(RallyFlag, StartsOnTheNearestRoadOnEverySiteOfEveryLevel) {
    for (const gw::Platform platform : {gw::Platform::Desktop, gw::Platform::Android})
        for (int level = 1; level <= Quorlin::progress::kLevels; ++level) {
            const std::string name = Quorlin::progress::sceneOf(level, platform);
            SCOPED_TRACE(name);
            support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
            ASSERT_EQ(scene.load(name), "");
            scene.step();
            // A tower on every site, as a finished build puts it there.
            std::vector<gw::ObjectRef> towers;
            for (const gw::ObjectRef& o : scene.engine().allObjects())
                if (o && o->name() == "CP" && o->activeInHierarchy()) {
                    const gw::Vec3 p = o->transform.position();
                    towers.push_back(scene.instantiate("KT/KT0", {p.x, p.y + Quorlin::Onclick_CP::kTowerAbove, p.z}));
                }
            ASSERT_FALSE(towers.empty());
            const auto roads = Quorlin::roads::all(scene.engine());
            ASSERT_FALSE(roads.empty());
            std::vector<gw::Vec3> spots;  // each flag's place in the template, before the tower starts
            for (const gw::ObjectRef& t : towers) {
                ASSERT_TRUE(t);
                spots.push_back(t->findChild("flag")->transform.position());
            }
            scene.step(2);
            for (size_t i = 0; i < towers.size(); ++i) {
                const gw::GameObject& t = *towers[i];
                const gw::Vec3 flag = t.findChild("flag")->transform.position();
                const gw::GameObject& zone = *t.findChild("zone");
                const gw::Vec3 c = zone.transform.position();
                SCOPED_TRACE("tower at " + std::to_string(c.x) + ", " + std::to_string(c.y));
                EXPECT_TRUE(Quorlin::roads::onRoad(roads, flag.xy())) << "flag at " << flag.x << ", " << flag.y;
                EXPECT_LT(std::hypot(flag.x - c.x, flag.y - c.y), reachOf(zone));
                if (Quorlin::roads::onRoad(roads, spots[i].xy())) {
                    EXPECT_FLOAT_EQ(flag.x, spots[i].x);
                    EXPECT_FLOAT_EQ(flag.y, spots[i].y);
                }
                // The knights guard the flag: their zone stands on it, their flag points around it.
                const gw::Vec3 guard = t.findChild("TargetedZone")->transform.position();
                EXPECT_FLOAT_EQ(guard.x, flag.x);
                EXPECT_FLOAT_EQ(guard.y, flag.y);
                EXPECT_NEAR(flag.z, flag.y + 0.2f, 1e-5f);
                // No knight stands on the tower itself, hidden behind its picture.
                for (const char* spot : {"Knight1p", "Knight2p", "Knight3p"}) {
                    const gw::Vec3 k = t.findChild("flag")->findChild(spot)->transform.position();
                    EXPECT_FALSE(t.getComponent<gw::CircleCollider2D>()->overlapPoint(k.xy())) << spot;
                }
            }
        }
}

// With no road within the tower's area the flag stays where the template puts it.
TEST(RallyFlag, StaysWhereItIsWithNoRoadInReach) {
    support::TestScene scene;
    scene.spawn("far0", {20, 20, 0});
    scene.spawn("farEnd", {30, 20, 0});
    const gw::ObjectRef t = scene.instantiate("KT/KT0", {0, 0, 0});
    const gw::Vec3 before = t->findChild("flag")->transform.position();
    scene.step(2);
    const gw::Vec3 after = t->findChild("flag")->transform.position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(t->findChild("TargetedZone")->transform.position().y, before.y);
}

}  // namespace
