// Wave playback: start by "Jump", each wave's delay behind a bar, last list entry first, the
// counter label, the end of the level and the exit sequence.
#include "waves/Waves_Creator_Controller.h"

#include <gtest/gtest.h>

#include "core/master.h"
#include "enemies/Enemies_Controller.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "tests/support/level.h"

namespace {

using Quorlin::master;
using support::label;
using support::WaveEntry;

class WavePlayback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scene.load("test/level_core"), ""); }

    /// Waves in list order, each of one still enemy of `types[i]`, with `delays[i]`.
    Quorlin::Waves_Creator_Controller& playback(std::vector<int> delays, std::vector<const char*> types = {}) {
        gw::ObjectRef holder = scene.find("WaveHolder");
        for (size_t i = 0; i < delays.size(); ++i)
            support::addWave(scene, holder, "wave" + std::to_string(i + 1),
                             {{i < types.size() ? types[i] : "enemy1", 0.0f, 5, "r"}}, delays[i]);
        auto& p = scene.add<Quorlin::Waves_Creator_Controller>(scene.find("Instance_Point"));
        p.customWavePrefab = holder;
        scene.step();
        return p;
    }
    void pressJump() {
        scene.keyDown("Space");
        scene.step();
        scene.keyUp("Space");
        scene.step();
    }
    gw::ObjectRef bar() { return master::getChildFrom("ProgressBar", scene.find("Instance_Point")); }
    std::vector<std::string> types() {
        std::vector<std::string> out;
        for (gw::ObjectRef e : scene.engine().findGameObjectsWithTag("Respawn"))
            out.push_back(e->getComponent<Quorlin::Enemies_Controller>()->type);
        return out;
    }
    bool exitShown() { return scene.find("UI_Exit")->getComponent<gw::Canvas>()->enabled(); }

    support::TestScene scene;
};

// Delays 20, 5 and 0 in list order: the third wave comes at once, the second after 5 s behind
// a bar, the first after 20 s more; the label counts 3/3 down to 0/3.
TEST_F(WavePlayback, LaunchesFromTheLastEntryEachAfterItsOwnDelay) {
    playback({20, 5, 0}, {"enemy1", "enemy2", "enemy3"});
    EXPECT_EQ(label(scene, "Waves"), "3/3");
    EXPECT_TRUE(scene.find("pressSpace"));
    scene.advance(2.0f);
    EXPECT_EQ(label(scene, "Waves"), "3/3");  // nothing before the start

    pressJump();
    EXPECT_FALSE(scene.find("pressSpace"));
    EXPECT_EQ(label(scene, "Waves"), "2/3");
    scene.step();
    ASSERT_TRUE(bar());  // the second wave's 5 s
    EXPECT_EQ(bar()->transform.localScale(), gw::Vec3(2, 2, 1));
    EXPECT_EQ(bar()->transform.position().x, 1.0f);  // over the anchor "opened"
    EXPECT_EQ(bar()->transform.position().y, 3.0f);
    scene.advance(1.1f);
    EXPECT_EQ(types(), std::vector<std::string>{"enemy3"});

    scene.advance(3.8f);
    EXPECT_EQ(label(scene, "Waves"), "2/3");
    scene.advance(0.2f);
    EXPECT_EQ(label(scene, "Waves"), "1/3");
    scene.advance(1.1f);
    EXPECT_EQ(types().size(), 2u);
    EXPECT_EQ(types().back(), "enemy2");

    scene.advance(18.5f);
    EXPECT_EQ(label(scene, "Waves"), "1/3");
    scene.advance(0.6f);
    EXPECT_EQ(label(scene, "Waves"), "0/3");
    scene.advance(1.1f);
    EXPECT_EQ(types().back(), "enemy1");
}

TEST_F(WavePlayback, ZeroDelayShowsNoBarAndPressingTwiceIsPressingOnce) {
    playback({0});
    pressJump();
    pressJump();
    EXPECT_FALSE(bar());
    EXPECT_EQ(label(scene, "Waves"), "0/1");
    scene.advance(3.0f);
    EXPECT_EQ(types().size(), 1u);
}

// With enemies still on the field the end is looked at every 3 s; the exit panel comes at most
// 3 s after the last is gone, and every enemy left is removed.
TEST_F(WavePlayback, EndWaitsForTheFieldToClear) {
    playback({0});
    pressJump();
    scene.advance(1.2f);
    ASSERT_EQ(types().size(), 1u);
    auto& playing = *scene.find("Instance_Point")->getComponent<Quorlin::Waves_Creator_Controller>();
    playing.end = true;
    scene.advance(7.0f);
    EXPECT_FALSE(exitShown());
    for (gw::ObjectRef e : scene.engine().findGameObjectsWithTag("Respawn")) scene.destroy(e);
    scene.step();
    scene.advance(3.0f);
    EXPECT_TRUE(exitShown());
    EXPECT_TRUE(support::levelController(scene).Finish);
}

TEST_F(WavePlayback, NoWavesEndsTheLevelThreeSecondsInStartedOrNot) {
    playback({});
    EXPECT_EQ(label(scene, "Waves"), "0/0");
    scene.advance(2.9f);
    EXPECT_FALSE(exitShown());
    scene.advance(0.2f);
    EXPECT_TRUE(exitShown());
}

TEST_F(WavePlayback, AfterTheEndJumpIsIgnored) {
    playback({0, 0});
    support::levelController(scene).Finish = true;
    pressJump();
    scene.advance(2.0f);
    EXPECT_EQ(label(scene, "Waves"), "2/2");
    EXPECT_TRUE(types().empty());
}

TEST_F(WavePlayback, ExitFadesThenQuitsTwoAndAHalfSecondsLater) {
    auto& p = playback({});
    gw::Log::clear();
    p.Exit();
    scene.advance(0.46f);
    EXPECT_FALSE(gw::Log::contains("clicked"));
    scene.advance(0.06f);
    EXPECT_TRUE(gw::Log::contains("clicked"));
    EXPECT_TRUE(scene.find("Crossfade")->getComponent<gw::Animator>()->GetBool("out"));
    scene.advance(1.9f);
    EXPECT_FALSE(scene.engine().quitRequested());
    scene.advance(0.12f);
    EXPECT_TRUE(scene.engine().quitRequested());
}

}  // namespace

namespace {
// The delay bar: none without a wait, shown from one whole second on (one second is the edge).
class DelayBar : public WavePlayback, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(DelayBar, ShownFromOneSecondOn) {
    playback({GetParam().first});
    pressJump();
    scene.step();
    EXPECT_EQ(bool(bar()), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Delays, DelayBar,
                         ::testing::Values(std::pair{0, false}, std::pair{1, true}, std::pair{2, true}));
}  // namespace
