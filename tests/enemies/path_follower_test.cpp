// Path following: the step per frame, jittered targets, slowing, holding, fighting and facing.
#include "enemies/PathFollower.h"

#include <gtest/gtest.h>

#include "tests/support/level.h"

namespace {

using Quorlin::PathFollower;

class PathFollowing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(scene.load("test/level_core"), ""); }

    /// A walker at `at` on a path of waypoints named `name` at `points`.
    PathFollower& walker(gw::Vec3 at, std::vector<gw::Vec3> points, float speed, const char* name = "End") {
        gw::ObjectRef go = scene.spawn("walker", at);
        auto& f = scene.add<PathFollower>(go);
        for (gw::Vec3 p : points) f.path.push_back(scene.spawn(name, p));
        f.speed = speed;
        return f;
    }
    static gw::Vec3 pos(const PathFollower& f) { return f.transform().position(); }

    support::TestScene scene;
};

// Waypoints named exactly "End" get no jitter, which makes the step measurable.
TEST_F(PathFollowing, StepsSpeedTimesFrameAndLandsExactlyOnTheTarget) {
    PathFollower& f = walker({0, 0, 5}, {{0.07f, 0, 0}, {1, 0, 0}}, 2.0f);
    scene.step();
    EXPECT_FLOAT_EQ(pos(f).x, 0.04f);
    EXPECT_EQ(pos(f).z, pos(f).y);  // depth follows y after each step
    scene.step();
    EXPECT_EQ(pos(f).x, 0.07f);
    EXPECT_EQ(f.currentPoint, 1);
}

TEST_F(PathFollowing, TargetsAreJitteredExceptAnEndPointNamedEnd) {
    PathFollower& f = walker({}, {{1, 1, 0}, {2, 1, 0}}, 0.0f, "r0");
    f.path.push_back(scene.spawn("End", {3, 3, 0}));
    f.randomizePath();
    ASSERT_EQ(f.custom.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_LE(std::abs(f.custom[k].x - f.path[k]->transform.position().x), 0.2f);
        EXPECT_LE(std::abs(f.custom[k].y - f.path[k]->transform.position().y), 0.2f);
    }
    EXPECT_NE(f.custom[0].x, 1.0f);
    EXPECT_EQ(f.custom[2], gw::Vec3(3, 3, 0));
}

// Two traps 1 s apart: a quarter speed after the second, the base speed again 2 s after the
// first, and still the base speed after the second restore.
TEST_F(PathFollowing, EachRestoreAfterSlowingGoesBackToTheBaseSpeed) {
    PathFollower& f = walker({}, {{100, 0, 0}}, 2.0f);
    scene.step();
    f.reduceSpeed();
    EXPECT_EQ(f.speed, 1.0f);
    scene.advance(1.0f);
    f.reduceSpeed();
    EXPECT_EQ(f.speed, 0.5f);
    scene.advance(1.02f);
    EXPECT_EQ(f.speed, 2.0f);
    scene.advance(1.0f);
    EXPECT_EQ(f.speed, 2.0f);
}

TEST_F(PathFollowing, RunesHoldItForTheRunesTime) {
    support::levelController(scene).Sorcerer_Runes_Time = 1.0f;
    PathFollower& f = walker({}, {{100, 0, 0}}, 1.0f);
    scene.step();
    f.Turn_Off();
    const gw::Vec3 held = pos(f);
    scene.advance(0.96f);
    EXPECT_EQ(pos(f), held);
    scene.advance(0.1f);
    EXPECT_GT(pos(f).x, held.x);
}

// Engaged, it stands after a random delay; when its knight goes, the next frame clears
// `fighting` and the frame after that it walks again.
TEST_F(PathFollowing, StandsToFightAndWalksOnWhenTheKnightIsGone) {
    PathFollower& f = walker({}, {{100, 0, 0}}, 1.0f);
    gw::ObjectRef knight = scene.spawn("Knight1");
    f.target = knight;
    f.fighting = true;
    scene.advance(4.1f);  // the delay is at most 4 s
    ASSERT_TRUE(f.auxfight);
    const gw::Vec3 stood = pos(f);
    scene.step(3);
    EXPECT_EQ(pos(f), stood);

    scene.destroy(knight);
    scene.step();  // the knight goes at the end of this frame
    scene.step();
    EXPECT_FALSE(f.fighting);
    EXPECT_EQ(pos(f), stood);
    scene.step();
    EXPECT_FALSE(f.auxfight);
    EXPECT_GT(pos(f).x, stood.x);
}

TEST_F(PathFollowing, EngagedEnemyTurnsToFaceRight) {
    PathFollower& f = walker({}, {{-5, 0, 0}}, 0.0f);
    f.Flip();
    ASSERT_FALSE(f.faceright);
    EXPECT_EQ(f.transform().localScale().x, -1.0f);
    f.target = scene.spawn("Knight1");
    f.fighting = true;
    scene.step();
    EXPECT_TRUE(f.faceright);
    EXPECT_EQ(f.transform().localScale().x, 1.0f);
}

TEST_F(PathFollowing, FacesTheSideOfItsTargetAndEqualXCountsAsRight) {
    const struct {
        bool startRight;
        float targetX;
        bool right;
    } cases[] = {
        {false, 0.0f, true}, {true, 0.0f, true}, {true, -0.5f, false}, {false, 2.0f, true}, {false, -2.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startRight << " towards x " << c.targetX);
        PathFollower& f = walker({0, 0, 0}, {}, 0.0f);
        if (!c.startRight) f.Flip();
        f.needFlip({c.targetX, 3, 0});
        EXPECT_EQ(f.faceright, c.right);
        EXPECT_EQ(f.transform().localScale().x, c.right ? 1.0f : -1.0f);
    }
}

}  // namespace
