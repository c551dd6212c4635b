// The main menu: bobbing title, blinking hint, drifting clouds, the start button and the way
// back to the menu, each scene change behind the same fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/Clouds.h"
#include "scenes/Go_Main.h"
#include "scenes/Go_MiniGame.h"
#include "tests/support/boxes.h"
#include "tests/support/test_scene.h"

namespace {

using gw::InputEvent;
using gw::ObjectRef;
using gw::Platform;

void pointer(support::TestScene& scene, InputEvent::Kind kind, gw::Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.pos = at;
    scene.input().inject(e);
}

bool fadeOut(const support::TestScene& scene) {
    const auto* fade = scene.find("Crossfade")->getComponent<gw::Animator>();
    return fade && fade->GetBool("out");
}

/// A camera, the "Crossfade" of the menus and a button at (0, 0) with a collider.
ObjectRef buttonScene(support::TestScene& scene, const char* name) {
    scene.add<gw::Camera>(scene.spawn("Main Camera", {0, 0, -10}));
    ObjectRef fade = scene.spawn("Crossfade");
    scene.add<gw::Animator>(fade).controller = "crossfade";
    ObjectRef button = scene.spawn(name);
    scene.add<gw::SpriteRenderer>(button).sprite = "ui/button.svg";
    scene.add<gw::BoxCollider2D>(button).size = {2.4f, 0.84f};
    return button;
}

TEST(MainMenu, TitleRestsThreeSecondsUpAndThreeDownAndTheHintBlinks) {
    support::TestScene scene;
    ASSERT_EQ(scene.load("MainMenu"), "");
    const float y0 = scene.find("Title")->transform.position().y;
    auto titleY = [&] { return scene.find("Title")->transform.position().y; };
    auto hintOn = [&] { return scene.find("pressStart")->getComponent<gw::SpriteRenderer>()->enabled(); };
    scene.advance(0.9f);
    EXPECT_TRUE(hintOn());
    scene.advance(0.2f);  // 1.1 s
    EXPECT_FALSE(hintOn());
    scene.advance(1.1f);  // 2.2 s
    EXPECT_TRUE(hintOn());
    scene.advance(0.7f);  // 2.9 s
    EXPECT_FLOAT_EQ(titleY(), y0);
    scene.advance(0.2f);  // 3.1 s
    EXPECT_NEAR(titleY(), y0 - 0.05f, 1e-5f);
    scene.advance(2.8f);  // 5.9 s
    EXPECT_NEAR(titleY(), y0 - 0.05f, 1e-5f);
    scene.advance(0.3f);  // 6.2 s: back at its place, not a second step lower
    EXPECT_FLOAT_EQ(titleY(), y0);
    scene.advance(3.0f);  // 9.2 s
    EXPECT_NEAR(titleY(), y0 - 0.05f, 1e-5f);
}

TEST(BackToMenu, HalfASecondToTheFadeThenTwoSecondsToTheMenuOfThePlatform) {
    for (auto [platform, menu] : {std::pair{Platform::Desktop, "MainMenu"}, {Platform::Android, "MainMenuPhone"}}) {
        SCOPED_TRACE(menu);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
        ObjectRef button = buttonScene(scene, "Menu");
        scene.add<Quorlin::Go_Main>(button);
        scene.step();
        pointer(scene, InputEvent::Kind::PointerDown, {0.5f, 0.1f});  // pressed and held
        scene.step();
        const double pressed = scene.engine().time().time();
        auto since = [&] { return float(scene.engine().time().time() - pressed); };
        while (since() < 0.48f) scene.step();
        EXPECT_FALSE(fadeOut(scene));
        scene.advance(0.04f);
        EXPECT_TRUE(fadeOut(scene)) << since();
        while (since() < 2.48f) scene.step();
        EXPECT_EQ(scene.engine().sceneName(), "");
        scene.advance(0.06f);
        EXPECT_EQ(scene.engine().sceneName(), menu) << since();
    }
}

TEST(StartButton, PressedLookOnlyWhileHeldThenTheLevelOfItsName) {
    const struct {
        const char* name;
        const char* level;  // "" stays in the menu
    } cases[] = {
        {"Start", "Example_Scene"},
        {"StartPhone", "Phone_Example_Scene"},
        {"Play", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TestScene scene;
        ObjectRef button = buttonScene(scene, c.name);
        scene.add<Quorlin::Go_MiniGame>(button).StartClicked = "ui/button_pressed.svg";
        auto look = [&] { return button->getComponent<gw::SpriteRenderer>()->sprite.path; };
        scene.step();
        pointer(scene, InputEvent::Kind::PointerDown, {-1.0f, 0.2f});
        scene.step();
        EXPECT_EQ(look(), "ui/button_pressed.svg");
        pointer(scene, InputEvent::Kind::PointerMove, {5.0f, 3.0f});  // dragged off, still held
        scene.step(10);
        EXPECT_EQ(look(), "ui/button_pressed.svg");
        EXPECT_FALSE(fadeOut(scene));
        pointer(scene, InputEvent::Kind::PointerUp, {5.0f, 3.0f});  // a release anywhere counts
        scene.step();
        EXPECT_EQ(look(), "ui/button.svg");
        scene.advance(0.46f);
        EXPECT_FALSE(fadeOut(scene));
        scene.advance(0.06f);
        EXPECT_TRUE(fadeOut(scene));
        scene.advance(1.9f);
        EXPECT_EQ(scene.engine().sceneName(), "");
        scene.advance(0.2f);
        EXPECT_EQ(scene.engine().sceneName(), c.level);
    }
}

TEST(StartButton, WithoutACrossfadeTheLevelStillOpensAndTheLogSaysWhy) {
    support::TestScene scene;
    ObjectRef button = scene.spawn("Start");
    scene.add<gw::BoxCollider2D>(button);
    scene.add<Quorlin::Go_MiniGame>(button).Exit();
    gw::Log::clear();
    scene.advance(2.6f);
    EXPECT_TRUE(gw::Log::contains("no \"Crossfade\""));
    EXPECT_EQ(scene.engine().sceneName(), "Example_Scene");
}

// The level's end panel: the won ending shows a "Main menu" button, the lost one makes its
// "Main menu" sign answer the pointer; both lead back to the menu.
TEST(BackToMenu, FromTheLevelsEndPanel) {
    const struct {
        const char* lives;
        const char* button;
    } cases[] = {
        {"20", "UI_Exit/Menu"},
        {"0", "UI_Exit/GameOverPanel/GameOver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        support::TestScene scene;
        ASSERT_EQ(scene.load("Example_Scene"), "");
        scene.step();
        scene.find("Life")->getComponent<gw::Text>()->text = c.lives;
        scene.find("UI_Exit")->getComponent<gw::Canvas>()->setEnabled(true);  // as the level's end does
        scene.step(2);
        ObjectRef button;
        for (ObjectRef o : scene.engine().allObjects())
            if (o->path() == c.button) button = o;
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->activeInHierarchy());
        const gw::Vec3 at = button->transform.position();
        scene.click({at.x + 0.4f, at.y});
        scene.advance(2.6f);
        EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
    }
}

int cloudCount(support::TestScene& scene) {
    int n = 0;
    for (ObjectRef o : scene.engine().allObjects()) n += o->getComponent<Quorlin::Clouds>() != nullptr;
    return n;
}

TEST(Clouds, DriftAtAThirdOfAUnitASecondAndEachArrivalBringsOneNewCloud) {
    support::TestScene scene;
    ASSERT_EQ(scene.load("MainMenu"), "");
    const int placed = cloudCount(scene);
    ASSERT_GT(placed, 0);
    const gw::Vec3 spawner = scene.find("spawner")->transform.position();
    const gw::Vec3 end = scene.find("end")->transform.position();
    ObjectRef first;
    for (ObjectRef o : scene.engine().allObjects())
        if (o->getComponent<Quorlin::Clouds>() && (!first || o->transform.position().x > first->transform.position().x))
            first = o;  // the one nearest the end
    const gw::Vec3 from = first->transform.position();
    scene.advance(3.0f);
    const gw::Vec3 now = first->transform.position();
    EXPECT_NEAR(std::hypot(now.x - from.x, now.y - from.y), 1.0f, 0.01f);
    EXPECT_EQ(now.z, 0.0f);

    const float left = std::hypot(end.x - now.x, end.y - now.y);
    scene.advance(left * 3.0f + 0.5f);  // long enough to reach the end's trigger
    EXPECT_FALSE(first);
    EXPECT_EQ(cloudCount(scene), placed);
    int nearSpawner = 0;
    for (ObjectRef o : scene.engine().allObjects())
        if (o->getComponent<Quorlin::Clouds>()) nearSpawner += o->transform.position().x < spawner.x + 2.0f;
    EXPECT_EQ(nearSpawner, 1);
}

}  // namespace

namespace {

bool asking(const support::TestScene& scene) {
    return scene.find("Confirm")->getComponent<gw::Canvas>()->enabled();
}

void press(support::TestScene& scene, const char* key) {
    scene.keyDown(key);
    scene.step();
    scene.keyUp(key);
    scene.step();
}

// The desktop menu has a Quit button; it and Escape ask first, Stay or Escape again keeps the
// game, Quit fades out and ends it. Escape that closes the settings asks nothing. Phones have none.
TEST(QuitMenu, TheDesktopMenuAsksBeforeQuittingAndThePhoneMenuHasNoQuit) {
    support::TestScene scene;
    ASSERT_EQ(scene.load("MainMenu"), "");
    scene.step(2);
    ASSERT_TRUE(scene.find("QuitButton"));
    EXPECT_FALSE(asking(scene));
    press(scene, "Escape");
    EXPECT_TRUE(asking(scene));
    press(scene, "Escape");
    EXPECT_FALSE(asking(scene));

    ASSERT_TRUE(scene.engine().invoke(*scene.find("SettingsPanel")->getComponent("Settings_Panel"), "Open"));
    scene.step();
    press(scene, "Escape");  // closes the settings only
    EXPECT_FALSE(asking(scene));

    const gw::Vec3 quit = scene.find("QuitButton")->transform.position();
    scene.click({quit.x, quit.y});
    EXPECT_TRUE(asking(scene));
    const gw::Vec3 stay = scene.find("Stay")->transform.position();
    scene.click({stay.x, stay.y});
    EXPECT_FALSE(asking(scene));
    scene.click({quit.x, quit.y});
    const gw::Vec3 yes = scene.find("Confirm")->findChild("Quit")->transform.position();
    scene.click({yes.x, yes.y});
    EXPECT_TRUE(fadeOut(scene));
    EXPECT_FALSE(scene.engine().quitRequested());
    scene.advance(2.1f);
    EXPECT_TRUE(scene.engine().quitRequested());

    support::TestScene phone(GW_TEST_DATA_DIR, 1, Platform::Android);
    ASSERT_EQ(phone.load("MainMenuPhone"), "");
    phone.step(2);
    EXPECT_FALSE(phone.find("QuitButton"));
    EXPECT_FALSE(phone.find("Confirm"));
}

}  // namespace

// With a saved game (Continue shown) every control of both main menus has a place of its own:
// no two pressable boxes overlap, and each lies inside the 16:9 picture.
TEST(MainMenu, EveryControlOfBothMenusHasAPlaceOfItsOwn) {
    for (const auto& [scene_name, platform] : {std::pair{"MainMenu", Platform::Desktop},
                                               std::pair{"MainMenuPhone", Platform::Android}}) {
        SCOPED_TRACE(scene_name);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
        ASSERT_EQ(scene.load(scene_name), "");
        ASSERT_TRUE(scene.instantiate("HUD/Continue"));
        scene.step(2);
        const std::vector<support::Pressable> controls = support::pressables(scene.engine());
        ASSERT_GE(controls.size(), platform == Platform::Desktop ? 14u : 13u);  // six cards, three choices, the rest
        support::expectInsideThePictureAndApart(controls);
    }
}
