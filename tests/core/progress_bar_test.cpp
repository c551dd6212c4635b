// The progress bar over an object and its fixed-step timer fed by frame time.
#include "core/ProgressBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/master.h"
#include "core/CustomFixedUpdate.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/test_scene.h"

namespace {

using Quorlin::CustomFixedUpdate;
using Quorlin::master;

// A step runs once the summed time has gone past its due time, not when it just equals it. With
// 0.05 s the steps at 0, 0.01, 0.02, 0.03 and 0.04 run, which makes five; with 0 s not even the
// first does.
TEST(CustomFixedUpdate, StepsFollowAccumulatedFrameTime) {
    const struct {
        std::vector<float> frames;
        int steps;
    } cases[] = {
        {{0.05f}, 5},
        {{0.004f}, 1},                  // the first step is due at once
        {{0.004f, 0.004f}, 1},          // 0.008 s in: the step at 0.01 is not due yet
        {{0.004f, 0.004f, 0.004f}, 2},  // 0.012 s
        {{0.02f, 0.02f, 0.02f}, 6},
        {{0.0f}, 0},
    };
    for (const auto& c : cases) {
        int steps = 0;
        // A new timer for each case, since time left over from one would shift the steps of the
        // next.
        CustomFixedUpdate timer(0.01f, [&] { ++steps; });
        for (float dt : c.frames) EXPECT_TRUE(timer.Update(dt));
        EXPECT_EQ(steps, c.steps) << "after " << c.frames.size() << " frames, total " << timer.ReferenceTime();
    }
}

TEST(CustomFixedUpdate, StopsWhenItsRealTimeBudgetIsSpentAndCatchesUpLater) {
    int steps = 0;
    CustomFixedUpdate timer(0.01f, [&] {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    });
    // Each step sleeps for at least 4 ms against a budget of 10 ms. The bounds below are wide
    // because a sleep may last longer on a busy machine.
    timer.MaxAllowedTimestep(0.01f);
    EXPECT_FALSE(timer.Update(0.1f));  // ten steps due, the budget allows about three
    EXPECT_LT(steps, 10);
    EXPECT_GE(steps, 1);
    timer.MaxAllowedTimestep(10.0f);
    // No time is added here: the steps still owed from the first call run now, up to ten in all,
    // and 10 * 0.01 s gives the fixed time of 0.1 s.
    EXPECT_TRUE(timer.Update(0.0f));
    EXPECT_EQ(steps, 10);
    EXPECT_NEAR(timer.FixedTime(), 0.1f, 1e-6f);
}

// A bar is a child "ProgressBar" of the site. Its own child "bar" carries the component and
// shrinks in x, so the tests read the width there.
class ProgressBarTest : public ::testing::Test {
protected:
    /// An object "site" with the anchor "opened" at (2, 1).
    gw::ObjectRef site() {
        gw::ObjectRef s = scene.spawn("site", {2, 0, 0});
        scene.spawn("opened", {2, 1, 0}, s);
        return s;
    }
    // Null if there is no such child. The tests use the result unchecked, so call it only while
    // the bar exists.
    static gw::GameObject* fill(gw::ObjectRef bar) {
        for (gw::GameObject* ch : bar->transform.children())
            if (ch->name() == "bar") return ch;
        return nullptr;
    }
    gw::ObjectRef barOf(gw::ObjectRef parent) { return master::getChildFrom("ProgressBar", parent); }

    support::TestScene scene;
};

// 4 s: 1/400 of the width per 0.01 s step, removed at the first step after the width went below zero.
TEST_F(ProgressBarTest, EmptiesInItsTimeThenRemovesItself) {
    gw::ObjectRef s = site();
    master::Instantiate_Progressbar(4.0f, s);
    gw::ObjectRef bar = barOf(s);
    ASSERT_TRUE(bar);
    // x and y come from the anchor "opened", while z is -2 and not the anchor's 0.
    EXPECT_EQ(bar->transform.position(), gw::Vec3(2, 1, -2));
    EXPECT_EQ(fill(bar)->getComponent<Quorlin::ProgressBar>()->time, 4.0f);
    scene.step();
    const float afterOne = fill(bar)->transform.localScale().x;
    scene.step();
    EXPECT_NEAR(afterOne - fill(bar)->transform.localScale().x, 2 * 0.0025f, 1e-5f);  // two steps per frame
    // With the two frames above this makes 3.94 s, or 394 steps: 1 - 394 * 0.0025 = 0.015. The
    // tolerance allows for about two steps more or less.
    scene.advance(3.9f);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(fill(bar)->transform.localScale().x, 0.015f, 0.006f);
    EXPECT_EQ(fill(bar)->transform.localScale().y, 1.0f);
    scene.advance(0.1f);
    scene.step(2);
    EXPECT_FALSE(bar);
    EXPECT_TRUE(s);
}

// A time of zero must not end up as a division that empties the bar at once: after 10 s the width
// is still 1, and only the end of the parent removes it.
TEST_F(ProgressBarTest, ZeroTimeNeverShrinksAndGoesWithItsParent) {
    gw::ObjectRef s = site();
    master::Instantiate_Progressbar(0.0f, s);
    gw::ObjectRef bar = barOf(s);
    scene.advance(10.0f);
    ASSERT_TRUE(bar);
    EXPECT_EQ(fill(bar)->transform.localScale().x, 1.0f);
    scene.destroy(s);
    scene.step();
    EXPECT_FALSE(bar);
}

TEST_F(ProgressBarTest, ShownExitPanelRemovesARunningBarInItsNextFrame) {
    gw::ObjectRef panel = scene.spawn("UI_Exit");
    auto& canvas = scene.add<gw::Canvas>(panel);
    // The panel exists from the start but is hidden, and the bar runs on beside it. Enabling the
    // canvas is what ends the bar, long before its 4 s are over.
    canvas.setEnabled(false);
    gw::ObjectRef s = site();
    master::Instantiate_Progressbar(4.0f, s);
    gw::ObjectRef bar = barOf(s);
    scene.step(5);
    ASSERT_TRUE(bar);
    canvas.setEnabled(true);
    scene.step();
    EXPECT_FALSE(bar);
}

// Without a child "opened" there is no place for the bar, so the call logs that and creates
// nothing.
TEST_F(ProgressBarTest, ParentWithoutAnchorGetsNoBar) {
    gw::ObjectRef bare = scene.spawn("tower");
    gw::Log::clear();
    master::Instantiate_Progressbar(4.0f, bare);
    EXPECT_FALSE(barOf(bare));
    EXPECT_TRUE(gw::Log::contains("has no child \"opened\""));
}

}  // namespace
