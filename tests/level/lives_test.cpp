// Lives counted down in the label "Life" by arriving enemies, the lost and won endings, and
// the game-over panel.
#include <gtest/gtest.h>

#include "level/Ending_Display.h"
#include "level/GameOver.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "tests/support/level.h"
#include "waves/Waves_Creator_Controller.h"

namespace {

using support::label;
using support::WaveEntry;

class Lives : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scene.load("test/level_core"), ""); }

    /// Wave playback over one wave of `count` fast enemies on the short road, started by "Jump".
    Quorlin::Waves_Creator_Controller& play(int count) {
        std::vector<WaveEntry> entries(size_t(count), WaveEntry{"enemy1", 5.0f, 5, "s"});
        support::addWave(scene, scene.find("WaveHolder"), "wave1", entries, 0);
        auto& playback = scene.add<Quorlin::Waves_Creator_Controller>(scene.find("Instance_Point"));
        playback.customWavePrefab = scene.find("WaveHolder");
        scene.step();
        scene.keyDown("Space");
        scene.step();
        scene.keyUp("Space");
        return playback;
    }
    /// Runs `seconds` and counts how often "Button" started its "Size" pulse.
    int pulsesDuring(float seconds) {
        auto* pulse = scene.find("Button")->getComponent<gw::Animator>();
        int pulses = 0;
        bool was = pulse->isInState("Size");
        const double end = scene.engine().time().time() + seconds;
        while (scene.engine().time().time() < end) {
            scene.step();
            const bool now = pulse->isInState("Size");
            pulses += now && !was;
            was = now;
        }
        return pulses;
    }
    bool exitShown() { return scene.find("UI_Exit")->getComponent<gw::Canvas>()->enabled(); }
    const Quorlin::Master_Instance& level() { return support::levelController(scene); }

    support::TestScene scene;
};

// Three lives: three arrivals pulse and count down to 0; the fourth ends the level without a
// pulse, and the level ends as lost 3 s later.
TEST_F(Lives, LastLifeGoneTheNextArrivalEndsTheLevel) {
    auto& playback = play(4);
    EXPECT_EQ(pulsesDuring(3.6f), 3);
    EXPECT_EQ(label(scene, "Life"), "0");
    EXPECT_FALSE(playback.end);
    EXPECT_EQ(pulsesDuring(1.0f), 0);
    EXPECT_TRUE(playback.end);
    EXPECT_EQ(label(scene, "Life"), "0");
    EXPECT_FALSE(level().Finish);
    scene.advance(3.05f);
    EXPECT_TRUE(level().Finish);
    EXPECT_TRUE(exitShown());
    EXPECT_FALSE(level().wavePlaying);
}

TEST_F(Lives, LevelStartingWithNoLifeEndsAtTheFirstArrivalAndClearsTheField) {
    support::setLabel(scene, "Life", "0");
    scene.find("sEnd")->transform.setPosition({1.5f, -2, 0});
    auto& playback = play(3);
    scene.advance(1.6f);  // the first is out and arrives; the second comes out meanwhile
    EXPECT_TRUE(playback.end);
    EXPECT_EQ(pulsesDuring(3.0f), 0);
    EXPECT_TRUE(level().Finish);
    EXPECT_TRUE(exitShown());
    EXPECT_EQ(scene.engine().countWithTag("Respawn"), 0u);  // removed whatever was still walking
    EXPECT_EQ(label(scene, "Life"), "0");
}

// Won: the exit panel comes 3 s after the last enemy of the last wave is gone, although the
// field is empty between two enemies of that wave.
TEST_F(Lives, WonOnlyAfterTheLastEnemyOfTheLastWave) {
    support::setLabel(scene, "Life", "20");
    play(5);
    double lastArrival = 0;
    std::string lives = label(scene, "Life");
    while (!exitShown() && scene.engine().time().time() < 20) {
        scene.step();
        if (label(scene, "Life") != lives) {
            lives = label(scene, "Life");
            lastArrival = scene.engine().time().time();
        }
    }
    ASSERT_TRUE(exitShown());
    EXPECT_EQ(lives, "15");
    EXPECT_NEAR(scene.engine().time().time() - lastArrival, 3.0, 0.05);
    EXPECT_TRUE(level().Finish);
}

TEST(GameOverPanel, ReturnSwapsTheButtonAndReleasingLeavesForTheMenu) {
    support::TestScene scene;
    gw::ObjectRef panel = scene.spawn("GameOver");
    gw::Ref<gw::SpriteRenderer> rest(&scene.add<gw::SpriteRenderer>(scene.spawn("GameOver0", {}, panel)));
    gw::Ref<gw::SpriteRenderer> pressed(&scene.add<gw::SpriteRenderer>(scene.spawn("GameOver1", {}, panel)));
    pressed->setEnabled(false);
    scene.add<Quorlin::GameOver>(panel);
    scene.step();

    scene.keyDown("Return");
    scene.step();
    EXPECT_FALSE(rest->enabled());
    EXPECT_TRUE(pressed->enabled());
    scene.step(3);
    EXPECT_FALSE(rest->enabled());

    gw::Log::clear();
    scene.keyUp("Return");
    scene.step();
    EXPECT_TRUE(rest->enabled());
    EXPECT_FALSE(pressed->enabled());
    scene.step();  // the scene change asked for happens now
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
}

// The exit panel shows the lost ending when the lives read "0", the won one otherwise, once it is shown.
TEST_F(Lives, ExitPanelShowsTheEndingByTheLives) {
    for (const char* lives : {"0", "7"}) {
        SCOPED_TRACE(lives);
        ASSERT_EQ(scene.load("test/level_core"), "");
        gw::ObjectRef panel = scene.find("UI_Exit");
        gw::ObjectRef won = scene.spawn("won", {}, panel), lost = scene.spawn("lost", {}, panel);
        won->setActive(false);
        lost->setActive(false);
        auto& ending = scene.add<Quorlin::Ending_Display>(panel);
        ending.won = {won};
        ending.lost = {lost};
        support::setLabel(scene, "Life", lives);
        scene.step(2);
        EXPECT_FALSE(won->activeSelf() || lost->activeSelf());
        panel->getComponent<gw::Canvas>()->setEnabled(true);
        scene.step();
        EXPECT_EQ(lost->activeSelf(), std::string(lives) == "0");
        EXPECT_EQ(won->activeSelf(), std::string(lives) != "0");
    }
}

}  // namespace
