// The small knight post: its button, the flag cursor that drops it, its knights and its end.
#include <gtest/gtest.h>

#include "tower_ui/MiniKt_Button.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "tests/towers/knights/knights_fixture.h"
#include "towers/knights/MiniKT_Controller.h"

namespace {

using Quorlin::MiniKt_Button;

class KnightPost : public knights_test::Knights {
protected:
    void SetUp() override {
        Knights::SetUp();
        button = scene.spawn("MiniKt", {-8, 4, -2});
        scene.add<gw::SpriteRenderer>(button).sprite = "ui/icon_post.svg";
        scene.add<gw::BoxCollider2D>(button).size = {0.8f, 0.8f};
        scene.add<gw::Animator>(button).controller = "mini_post_button";
        btn = &scene.add<MiniKt_Button>(button);
        scene.spawn("opened", {-8, 4.6f, -2}, button);
        scene.step();
    }
    /// Press on the button, drag to `to`, release there.
    void place(gw::Vec2 to) {
        towers_test::hover(scene, {-8, 4});
        towers_test::press(scene, {-8, 4});
        for (int i = 0; i < 4; ++i) towers_test::hover(scene, to);
        towers_test::release(scene, to);
        scene.step();
    }
    int bars() const {
        int n = 0;
        for (gw::GameObject* c : button->transform.children()) n += c->name() == "ProgressBar";
        return n;
    }
    gw::ObjectRef button;
    MiniKt_Button* btn = nullptr;
};

TEST_F(KnightPost, DroppedWithTheFlagCursorItStandsUntilTheButtonIsReadyAgain) {
    place({2, -2.5f});
    gw::ObjectRef post = scene.find("MiniKT0");
    ASSERT_TRUE(post);
    EXPECT_FALSE(scene.find("flag_"));
    EXPECT_EQ(post->transform.parent(), button.get());
    EXPECT_NEAR(post->transform.position().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(post->transform.position().z, -0.5f);
    for (const char* n : {"Knight1", "Knight2"}) {
        auto* k = ctl(post->findChild(n));
        ASSERT_TRUE(k);
        EXPECT_EQ(k->life, 20);
        EXPECT_EQ(k->damage, 2);
        EXPECT_EQ(k->flag, post->findChild("flag"));
    }
    EXPECT_FALSE(btn->isOn());
    EXPECT_EQ(bars(), 1);
    EXPECT_FALSE(button->getComponent<gw::BoxCollider2D>()->enabled());
    scene.advance(29.5f);
    EXPECT_TRUE(post);
    scene.advance(0.6f);
    EXPECT_FALSE(post);
    EXPECT_TRUE(btn->isOn());
    EXPECT_TRUE(button->getComponent<gw::BoxCollider2D>()->enabled());
}

TEST_F(KnightPost, EscapeCancelsThePlacementWithoutSpendingTheCharge) {
    towers_test::hover(scene, {-8, 4});
    towers_test::press(scene, {-8, 4});
    ASSERT_TRUE(scene.find("flag_"));
    towers_test::hover(scene, {2, -2.5f});
    scene.keyDown("Escape");
    scene.step(2);
    scene.keyUp("Escape");
    EXPECT_FALSE(scene.find("flag_"));
    towers_test::release(scene, {2, -2.5f});
    scene.step();
    EXPECT_FALSE(scene.find("MiniKT0"));
    EXPECT_TRUE(btn->isOn());
    EXPECT_EQ(bars(), 0);
}

// Its knights fight what the zone reports (never "enemy3"), and once both are gone the post goes.
TEST_F(KnightPost, FightsReportedEnemiesAndGoesWhenBothKnightsAreGone) {
    place({2, -2.5f});
    gw::ObjectRef post = scene.find("MiniKT0");
    ASSERT_TRUE(post);
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {2.5f, -3, 0}, 1000);
    gw::ObjectRef e3 = towers_test::spawnEnemy(scene, "enemy3", {1.5f, -3, 0}, 1000);
    scene.advance(0.3f);
    auto* mini = post->getComponent<Quorlin::MiniKT_Controller>();
    EXPECT_EQ(mini->enemies, std::vector<gw::ObjectRef>{e});
    EXPECT_EQ(e->getComponent<Quorlin::PathFollower>()->target, post->findChild("Knight1"));
    EXPECT_FALSE(e3->getComponent<Quorlin::PathFollower>()->fighting);
    scene.destroy(post->findChild("Knight1"));
    scene.step();
    EXPECT_TRUE(post);
    scene.destroy(post->findChild("Knight2"));
    scene.step(2);
    EXPECT_FALSE(post);
    EXPECT_FALSE(btn->isOn());  // the recharge runs on
}

}  // namespace

namespace {
// One knight killed: once its body is gone (a second after its death) the post still stands
// with the other; the second death ends it.
TEST_F(KnightPost, OneDeadKnightLeavesThePostStandingTheSecondEndsIt) {
    place({2, -2.5f});
    gw::ObjectRef post = scene.find("MiniKT0");
    ASSERT_TRUE(post);
    gw::ObjectRef k1 = post->findChild("Knight1"), k2 = post->findChild("Knight2");
    ctl(k1)->reduceLife(1000);
    scene.advance(2.0f);
    EXPECT_FALSE(k1);
    ASSERT_TRUE(post);
    ASSERT_TRUE(k2);
    ctl(k2)->reduceLife(1000);
    scene.advance(1.5f);
    EXPECT_FALSE(post);
}
}  // namespace

namespace {
// A sorcerer that walks into the post's zone casts its runes there; the post answers the
// message (no "no receiver" line) and its knights still take the sorcerer on.
TEST_F(KnightPost, ASorcererMeetsThePostWithoutALogLine) {
    place({2, -2.5f});
    gw::ObjectRef post = scene.find("MiniKT0");
    ASSERT_TRUE(post);
    gw::Log::clear();
    gw::ObjectRef sorcerer = towers_test::spawnEnemy(scene, "enemy2", {2.5f, -3, 0}, 1000);
    scene.advance(0.5f);
    for (const gw::LogLine& l : gw::Log::lines()) {
        EXPECT_EQ(l.text.find("Turn_Off"), std::string::npos) << l.text;
    }
    EXPECT_EQ(sorcerer->getComponent<Quorlin::PathFollower>()->target, post->findChild("Knight1"));
}
}  // namespace
