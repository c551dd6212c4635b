// The rally-flag button of a knight tower's interface: it hands the pointer over to the
// placement circle, and a press elsewhere closes the interface unless the circle is out.
#include <gtest/gtest.h>

#include "tower_ui/Onclick_.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "tests/towers/towers_fixture.h"

namespace {

class RallyButton : public towers_test::Field {
protected:
    void SetUp() override {
        Field::SetUp();
        tower = scene.spawn("KT0", {0, 0, 0});
        scene.add<gw::CircleCollider2D>(tower).setEnabled(false);  // as while its interface is open
        gw::ObjectRef img = scene.spawn("zoneImg", {}, tower);
        scene.add<gw::SpriteRenderer>(img).sprite = "towers/range_circle.svg";
        ui = scene.spawn("Interface", {0, 0, -3}, tower);
        gw::ObjectRef flag = scene.spawn("flag", {1, 1, -3}, ui);
        scene.add<gw::SpriteRenderer>(flag).sprite = "ui/icon_flag.svg";
        scene.add<gw::BoxCollider2D>(flag).size = {0.7f, 0.7f};
        scene.add<Quorlin::Onclick_>(flag).clicked = "ui/icon_flag_pressed.svg";
        scene.step();
    }
    gw::ObjectRef tower, ui;
};

TEST_F(RallyButton, ReleasedItLeavesOnlyThePlacementCircle) {
    towers_test::hover(scene, {1, 1});
    EXPECT_TRUE(scene.find("hand"));
    towers_test::tap(scene, {1, 1});
    EXPECT_FALSE(ui);
    EXPECT_FALSE(scene.find("hand"));
    gw::ObjectRef circle = scene.find("circle");
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->transform.parent(), tower.get());
    EXPECT_FALSE(scene.find("Instance_Point")->getComponent<Quorlin::Master_Instance>()->anybuttonclicked);
}

// A press on another pressable thing (here a construction site) opens that one's menu instead and
// gives the tower back its look.
TEST_F(RallyButton, APressOnSomethingElseClosesTheInterfaceAndRestoresTheTower) {
    towers_test::tap(scene, {-4, 1.1f});
    EXPECT_FALSE(ui);
    EXPECT_TRUE(scene.find("Interface"));  // the site's menu
    EXPECT_TRUE(tower->getComponent<gw::CircleCollider2D>()->enabled());
    EXPECT_FALSE(tower->findChild("zoneImg")->getComponent<gw::SpriteRenderer>()->enabled());
}

}  // namespace
