// The way into the wave editor and back: each platform's main menu opens it, and its Back button
// returns to that menu, both behind the fade.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "support/test_scene.h"

namespace {

bool fading(support::TestScene& scene) {
    gw::ObjectRef fade = scene.find("Crossfade");
    const auto* animator = fade ? fade->getComponent<gw::Animator>() : nullptr;
    return animator && animator->GetBool("out");
}

void press(support::TestScene& scene, const char* name) {
    gw::ObjectRef button = scene.find(name);
    ASSERT_TRUE(button) << name;
    const gw::Vec3 p = button->transform.position();
    scene.click({p.x, p.y});
}

TEST(WaveEditorMenu, EachMainMenuOpensTheEditorAndItsBackButtonReturnsThere) {
    struct Case {
        gw::Platform platform;
        const char* menu;
        const char* editor;
    } cases[] = {{gw::Platform::Desktop, "MainMenu", "WaveEditor"},
                 {gw::Platform::Android, "MainMenuPhone", "WaveEditor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, c.platform);
        ASSERT_EQ(scene.load(c.menu), "");
        scene.step(2);
        press(scene, "EditorButton");
        scene.advance(0.6f);
        EXPECT_TRUE(fading(scene));
        scene.advance(2.0f);
        scene.step();
        ASSERT_EQ(scene.engine().sceneName(), c.editor);

        scene.step(2);
        press(scene, "Back");
        scene.advance(0.4f);
        EXPECT_FALSE(fading(scene));  // the fade starts half a second after the press
        scene.advance(0.2f);
        EXPECT_TRUE(fading(scene));
        EXPECT_EQ(scene.engine().sceneName(), c.editor);
        scene.advance(2.0f);
        scene.step();
        EXPECT_EQ(scene.engine().sceneName(), c.menu);
    }
}

}  // namespace
