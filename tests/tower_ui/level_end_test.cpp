// Once the level has ended (the exit panel is up), nothing on the field takes input: the
// small-post button, sites, towers and placement cursors ignore presses.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui.h"
#include "tests/towers/towers_fixture.h"
#include "waves/Waves_Creator_Controller.h"

namespace {

using towers_test::tap;

const gw::Vec2 kPostButton{-8.75f, -4.65f};
const gw::Vec2 kSite{-6.6f, 0.7f};
const gw::Vec2 kTower{6.5f, 3.0f};  // open ground, away from the exit panel's buttons
const gw::Vec2 kTowerBody{6.5f, 3.85f};  // its click area stands above its feet
const gw::Vec2 kRoad{-4.5f, -1.0f};

class LevelEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(scene.load("Example_Scene"), "");
        scene.step(2);
        tower = scene.instantiate("AT/AT0", {kTower.x, kTower.y, 0});
        scene.step();
    }
    void endLevel() {
        auto* playback = scene.find("Instance_Point")->getComponent<Quorlin::Waves_Creator_Controller>();
        ASSERT_TRUE(scene.engine().invoke(*playback, "FinishScene"));
        scene.step();
        ASSERT_TRUE(scene.find("UI_Exit")->getComponent<gw::Canvas>()->enabled());
    }
    support::TestScene scene;
    gw::ObjectRef tower;
};

TEST_F(LevelEnd, WhilePlayingTheFieldAnswers) {
    tap(scene, kSite);
    EXPECT_TRUE(scene.find("Interface"));
    scene.keyDown("Escape");
    scene.step();
    scene.keyUp("Escape");
    scene.step();
    tap(scene, kTowerBody);
    EXPECT_TRUE(tower->findChild("Interface"));
    tap(scene, kPostButton);
    EXPECT_TRUE(scene.find("flag_"));
    tap(scene, kRoad);
    EXPECT_TRUE(scene.find("MiniKT0"));
}

TEST_F(LevelEnd, AfterTheEndNothingOnTheFieldTakesAPress) {
    endLevel();
    tap(scene, kSite);
    tap(scene, kTowerBody);
    EXPECT_FALSE(scene.find("Interface"));
    tap(scene, kPostButton);
    EXPECT_FALSE(scene.find("flag_"));
    tap(scene, kRoad);
    EXPECT_FALSE(scene.find("MiniKT0"));
}

TEST_F(LevelEnd, ACursorOutWhenTheLevelEndsPlacesNothing) {
    tap(scene, kPostButton);
    ASSERT_TRUE(scene.find("flag_"));
    endLevel();
    tap(scene, kRoad);
    EXPECT_FALSE(scene.find("flag_"));
    EXPECT_FALSE(scene.find("MiniKT0"));
    EXPECT_TRUE(scene.input().cursorVisible());
}

}  // namespace
