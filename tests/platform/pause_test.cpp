// The engine's pause: what stands still, what keeps running, and where the pointer goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "support/probes.h"
#include "support/test_scene.h"

using gw::ObjectRef;
using support::journal;
using support::Probe;

namespace {

// Checks the engine's pause by counting callbacks. The fixture builds a game object and a menu
// whose child button is exempt from the pause; each test sets the time flags, steps the scene,
// then compares journal entries, routine steps or mouse counters with what they were before. The
// mouse counters come from a small component that tallies the over, exit and down callbacks of its
// own object. Further tests cover the reset on a scene load and physics at double speed.
class Pressed final : public gw::Component {
public:
    int downs = 0, overs = 0, exits = 0;

protected:
    void OnMouseOver() override { ++overs; }
    void OnMouseExit() override { ++exits; }
    void OnMouseDown() override { ++downs; }
};

// Adds one each time it is resumed and never finishes by itself. The counter is held by reference,
// so it must be alive whenever the scene steps.
gw::Routine stepper(Probe& p, int& steps) {
    gw::Ref<Probe> self(&p);
    for (;;) {
        ++steps;
        co_await gw::wait(0.0f);
    }
}

long count(const std::string& entry) { return std::count(journal().begin(), journal().end(), entry); }

class Pause : public ::testing::Test {
protected:
    // Declaration order matters: the scene comes first because every initialiser below uses it,
    // and menu and game come before the probes placed on them.
    support::TestScene scene;
    ObjectRef menu = scene.spawn("menu");
    ObjectRef game = scene.spawn("game");
    Probe& inMenu = scene.add<Probe>(scene.spawn("button", {}, menu));  // a child of the exempt object
    Probe& inGame = scene.add<Probe>(game);
    void SetUp() override {
        scene.add<gw::RunsWhilePaused>(menu);
        // One step before the clear keeps start-up entries out of the journal, so each test counts
        // from zero.
        scene.step();
        journal().clear();
    }
    void pause(bool on) { scene.engine().time().paused = on; }
};

TEST_F(Pause, GameStandsStillWhileTheExemptKeepRunning) {
    int steps = 0;
    inGame.startRoutine(stepper(inGame, steps));
    inGame.schedule("tick", 0.0f);
    inMenu.schedule("tick", 0.0f);  // delayed calls wait in game time, exempt or not
    const double before = scene.engine().time().time();
    // Taken after the start, so the check holds whether or not the routine already ran up to its
    // first wait.
    const int stepsBefore = steps;
    pause(true);
    scene.step(100);
    EXPECT_EQ(scene.engine().time().time(), before);
    EXPECT_EQ(scene.engine().time().deltaTime(), 0.0f);
    EXPECT_EQ(count("game:Update"), 0);
    EXPECT_EQ(count("game:FixedUpdate"), 0);
    EXPECT_EQ(count("button:Update"), 100);
    EXPECT_EQ(count("button:FixedUpdate"), 0);  // no physics step without game time
    EXPECT_EQ(inGame.ticks + inMenu.ticks, 0);
    EXPECT_EQ(steps, stepsBefore);

    pause(false);
    scene.step();
    EXPECT_EQ(inGame.ticks, 1);
    EXPECT_EQ(inMenu.ticks, 1);
    EXPECT_EQ(steps, stepsBefore + 1);
    EXPECT_EQ(count("game:Update"), 1);
}

TEST_F(Pause, PointerReachesOnlyTheExemptAndTheGameKeepsItsHover) {
    ObjectRef target = scene.spawn("target", {2, 0, 0});
    scene.add<gw::CircleCollider2D>(target).radius = 0.5f;
    Pressed& t = scene.add<Pressed>(target);
    ObjectRef exempt = scene.spawn("exempt", {-2, 0, 0}, menu);
    scene.add<gw::CircleCollider2D>(exempt).radius = 0.5f;
    Pressed& e = scene.add<Pressed>(exempt);
    scene.step();

    gw::InputEvent move;
    move.kind = gw::InputEvent::Kind::PointerMove;
    move.pos = {2, 0};
    scene.input().inject(move);
    scene.step();
    ASSERT_EQ(t.overs, 1);

    pause(true);
    scene.click({2, 0});  // over the paused game: nothing hears it, not even an exit
    scene.step(2);
    EXPECT_EQ(t.downs, 0);
    EXPECT_EQ(t.exits, 0);
    EXPECT_EQ(t.overs, 1);
    scene.click({-2, 0});
    scene.step(2);
    EXPECT_EQ(e.downs, 1);

    pause(false);
    // The last click left the pointer at (-2, 0). It goes back over the target before the first
    // unpaused frame, so the game never sees it away.
    move.pos = {2, 0};
    scene.input().inject(move);
    scene.step();
    EXPECT_EQ(t.exits, 0);  // the game's hover went on as if nothing had happened
    EXPECT_EQ(t.overs, 2);
}

TEST_F(Pause, ASceneChangeEndsThePauseAndTheFastSpeed) {
    pause(true);
    // Both values are moved off what the load must restore, or the checks would prove nothing.
    scene.engine().time().timeScale = 2.0f;
    ASSERT_EQ(scene.load("test/level_core"), "");
    EXPECT_FALSE(scene.engine().time().paused);
    EXPECT_EQ(scene.engine().time().timeScale, 1.0f);
}

TEST_F(Pause, TwiceTheSpeedTakesTwoPhysicsStepsAFrameEvenOnALongFrame) {
    scene.engine().time().timeScale = 2.0f;
    scene.step(5);
    EXPECT_EQ(count("game:FixedUpdate"), 10);
    journal().clear();
    scene.dt = scene.engine().time().maximumDeltaTime;  // the longest frame: no backlog dropped at 2x
    scene.step();
    const long steps = count("game:FixedUpdate");
    // The margin of one allows for a remainder of game time: a 0.1 frame at double speed gives 0.2
    // / 0.02 = 10, so 9 to 11 pass.
    EXPECT_NEAR(double(steps), 2.0 * double(scene.dt) / 0.02, 1.0);  // every step run, none dropped
}

}  // namespace
