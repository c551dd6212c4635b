// A knight tower's rally flag starts on a road: on every site of every level, desktop and phone,
// the flag of a tower built there stands where the enemies walk, inside the tower's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "level/roads.h"
#include "platform/physics.h"
#include "tests/support/test_scene.h"
#include "tower_ui/Onclick_CP.h"

namespace {

namespace fs = std::filesystem;

TEST(RallyFlag, StartsOnTheNearestRoadOnEverySiteOfEveryLevel) {
    int levels = 0;
    for (const auto& f : fs::directory_iterator(std::string(GW_TEST_DATA_DIR) + "/scenes")) {
        if (f.path().extension() != ".json") continue;
        const std::string name = f.path().stem().string();
        const bool phone = name.rfind("Phone_", 0) == 0;
        support::TestScene scene(GW_TEST_DATA_DIR, 1, phone ? gw::Platform::Android : gw::Platform::Desktop);
        if (!scene.load(name).empty() || !scene.find("Instance_Point") || !scene.find("CP")) continue;
        ++levels;
        scene.step();
        std::vector<gw::ObjectRef> towers;
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o && o->name() == "CP" && o->activeInHierarchy()) {
                const gw::Vec3 p = o->transform.position();
                towers.push_back(scene.instantiate("KT/KT0", {p.x, p.y + Quorlin::Onclick_CP::kTowerAbove, p.z}));
            }
        scene.step(2);
        const auto roads = Quorlin::roads::all(scene.engine());
        ASSERT_FALSE(roads.empty()) << name;
        for (const gw::ObjectRef& t : towers) {
            ASSERT_TRUE(t);
            const gw::Vec3 flag = t->findChild("flag")->transform.position();
            const gw::GameObject& zone = *t->findChild("zone");
            const float reach = zone.getComponent<gw::CircleCollider2D>()->radius * zone.transform.lossyScale().x;
            const gw::Vec3 c = zone.transform.position();
            SCOPED_TRACE(name + ": tower at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            EXPECT_TRUE(Quorlin::roads::onRoad(roads, flag.xy())) << "flag at " << flag.x << ", " << flag.y;
            EXPECT_LT(std::hypot(flag.x - c.x, flag.y - c.y), reach);
        }
    }
    EXPECT_GT(levels, 0);
}

}  // namespace
