// The spell's button in a level: a tap brings up the aiming circle, a tap on the field casts the
// rain there and starts the cooldown shown on the button; a tap on the button again, Escape or a
// press on a site puts the circle away; the cooldown counts game time only.
#include "tower_ui/Spell_Button.h"

#include <gtest/gtest.h>

#include "tests/towers/towers_fixture.h"
#include "towers/spell/Fire_Rain.h"

namespace {

class SpellButton : public towers_test::Field {
protected:
    void SetUp() override {
        Field::SetUp();
        buttonObject = scene.instantiate("Spell/SpellButton", {-8, -4.5f, -2});
        scene.step();
        button = buttonObject->getComponent<Quorlin::Spell_Button>();
    }
    std::string label() const { return button->label ? button->label->text : "?"; }
    float alpha() const { return buttonObject->getComponent<gw::SpriteRenderer>()->color.a; }

    gw::ObjectRef buttonObject;
    Quorlin::Spell_Button* button = nullptr;
};

TEST_F(SpellButton, TapThenTapOnTheFieldCastsThereAndStartsTheCooldown) {
    gw::ObjectRef enemy = towers_test::spawnEnemy(scene, "enemy1", {2, -3, 0}, 100);
    ASSERT_TRUE(button->ready());
    towers_test::tap(scene, {-8, -4.5f});
    ASSERT_TRUE(scene.find("SpellCursor"));
    EXPECT_FALSE(scene.find("FireRain"));
    towers_test::tap(scene, {2, -3});
    EXPECT_FALSE(scene.find("SpellCursor"));
    gw::ObjectRef rain = scene.find("FireRain");
    ASSERT_TRUE(rain);
    EXPECT_NEAR(rain->transform.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rain->transform.position().y, -3.0f, 1e-4f);
    EXPECT_EQ(button->casts, 1);
    EXPECT_FALSE(button->ready());
    EXPECT_EQ(label(), std::to_string(int(button->cooldown)));
    EXPECT_EQ(alpha(), 0.5f);  // the look of a button that cannot be used now
    scene.advance(1.0f);
    EXPECT_LT(enemy->getComponent<Quorlin::Enemies_Controller>()->life, 100);

    // Cooling down: a tap brings no circle.
    towers_test::tap(scene, {-8, -4.5f});
    EXPECT_FALSE(scene.find("SpellCursor"));
    scene.advance(button->cooldown - 1.4f);
    EXPECT_FALSE(button->ready());
    EXPECT_EQ(label(), "1");
    scene.advance(0.6f);
    EXPECT_TRUE(button->ready());
    EXPECT_EQ(label(), "");
    EXPECT_EQ(alpha(), 1.0f);
    towers_test::tap(scene, {-8, -4.5f});
    EXPECT_TRUE(scene.find("SpellCursor"));
}

TEST_F(SpellButton, TheButtonEscapeOrAPressOnASitePutTheCircleAway) {
    towers_test::tap(scene, {-8, -4.5f});
    ASSERT_TRUE(scene.find("SpellCursor"));
    towers_test::tap(scene, {-8, -4.5f});  // the button again
    EXPECT_FALSE(scene.find("SpellCursor"));
    EXPECT_FALSE(scene.find("FireRain"));

    towers_test::tap(scene, {-8, -4.5f});
    ASSERT_TRUE(scene.find("SpellCursor"));
    scene.keyDown("Escape");
    scene.step();
    scene.keyUp("Escape");
    scene.step();
    EXPECT_FALSE(scene.find("SpellCursor"));

    // A press on a construction site is meant for the site: nothing is cast, the spell stays ready.
    towers_test::tap(scene, {-8, -4.5f});
    ASSERT_TRUE(scene.find("SpellCursor"));
    towers_test::tap(scene, {-4, 1});
    EXPECT_FALSE(scene.find("SpellCursor"));
    EXPECT_FALSE(scene.find("FireRain"));
    EXPECT_TRUE(button->ready());
}

TEST_F(SpellButton, TheCooldownStandsStillWhilePausedAndRunsAt2x) {
    towers_test::tap(scene, {-8, -4.5f});
    towers_test::tap(scene, {2, -3});
    const float left = button->remaining;
    scene.engine().time().paused = true;
    scene.step(100);
    EXPECT_EQ(button->remaining, left);
    scene.engine().time().paused = false;
    scene.engine().time().timeScale = 2.0f;
    scene.step(50);  // one second of frames: two of game time
    EXPECT_NEAR(button->remaining, left - 2.0f, 0.05f);
}

}  // namespace
