// The way into the wave editor and back: each platform's main menu opens it, and its Back button
// returns to that menu, both behind the fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/WavesEditorController.h"
#include "hud/touch_target.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "support/boxes.h"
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
                 {gw::Platform::Android, "MainMenuPhone", "WaveEditorPhone"}};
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

// Both editors with their lists filled: every control has a place of its own inside the picture,
// and on the phone every one is large enough to be pressed by touch.
TEST(WaveEditorMenu, EveryControlOfBothEditorsHasAPlaceOfItsOwnAndThePhonesFitATouch) {
    for (const auto& [name, platform] : {std::pair{"WaveEditor", gw::Platform::Desktop},
                                         std::pair{"WaveEditorPhone", gw::Platform::Android}}) {
        SCOPED_TRACE(name);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
        ASSERT_EQ(scene.load(name), "");
        scene.step(2);
        auto* editor = scene.find("Editor")->getComponent<Quorlin::WavesEditorController>();
        ASSERT_NE(editor, nullptr);
        for (int i = 0; i < 12; ++i) editor->Add();  // more than the panel shows
        scene.step(2);
        const gw::Vec3 first = scene.find("wave0")->transform.position();
        scene.click({first.x, first.y});
        scene.advance(0.3f);  // past the press effect's shrinking
        ASSERT_FALSE(scene.engine().findGameObjectsWithTag("Respawn").empty());

        const std::vector<support::Pressable> controls = support::pressables(scene.engine());
        ASSERT_GE(controls.size(), 16u);  // the controls, some entries and some rows
        support::expectInsideThePictureAndApart(controls);
        if (platform == gw::Platform::Android) {
            std::vector<gw::GameObject*> roots;
            for (const gw::ObjectRef& o : scene.engine().allObjects())
                if (!o->transform.parent()) roots.push_back(o.get());
            EXPECT_EQ(Quorlin::touch_target::undersized(roots, 5.4f), std::vector<std::string>{});
        }
    }
}

}  // namespace
