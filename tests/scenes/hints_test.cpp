// Hints follow the platform: a phone scene names no keyboard key, the desktop victory panel names
// the key that presses its "Next" (as the defeat panel names its own) and that key presses it, and
// a level's "Next" button that leads back to the menu does not promise a next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/animator.h"
#include "platform/ui.h"
#include "waves/Waves_Creator_Controller.h"
#include "scenes/Go_Main.h"
#include "tests/support/test_scene.h"

namespace {

namespace fs = std::filesystem;

// Sorts the scene files by name alone: "Phone_Example_Scene4" and "MainMenuPhone" count as phone,
// "MainMenu" as desktop. A phone scene named any other way would land in the desktop list and be
// loaded as such by the tests below.
std::vector<std::string> scenesWhere(bool phone) {
    std::vector<std::string> out;
    for (const auto& f : fs::directory_iterator(std::string(GW_TEST_DATA_DIR) + "/scenes")) {
        if (f.path().extension() != ".json") continue;
        const std::string name = f.path().stem().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        const bool isPhone = name.rfind("Phone_", 0) == 0 || name == "MainMenuPhone";
        if (isPhone == phone) out.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the order of failures the same on every
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Hints, NoPhoneSceneNamesAKey) {
    // Matches anything in square brackets, such as "[Space]", or a listed word standing alone in
    // any case: "Press ENTER" matches, "monkey" does not.
    const std::regex key(R"(\[[^\]]*\]|\b(space|escape|esc|return|enter|key)\b)", std::regex::icase);
    for (const std::string& name : scenesWhere(true)) {
        support::TestScene scene(GW_TEST_DATA_DIR, 1, gw::Platform::Android);
        ASSERT_EQ(scene.load(name), "");
        scene.step(2);
        for (const gw::ObjectRef& o : scene.engine().allObjects()) {
            if (!o) continue;
            for (const gw::Text* t : o->getComponents<gw::Text>()) {
                EXPECT_FALSE(std::regex_search(t->text, key)) << name << ": " << o->path() << " says \"" << t->text
                                                              << "\"";
            }
        }
    }
}

TEST(Hints, ANextButtonThatLeadsToTheMenuSaysSo) {
    for (bool phone : {false, true})
        for (const std::string& name : scenesWhere(phone)) {
            support::TestScene scene(GW_TEST_DATA_DIR, 1, phone ? gw::Platform::Android : gw::Platform::Desktop);
            ASSERT_EQ(scene.load(name), "");
            gw::ObjectRef exit = scene.find("UI_Exit");
            if (!exit) continue;
            gw::ObjectRef next = exit->findChild("Next");
            // Only a button carrying Go_Main is held to the rule; a "Next" without it may promise
            // a next level.
            if (!next || !next->getComponent<Quorlin::Go_Main>()) continue;
            const gw::Text* caption = next->findChild("caption")->getComponent<gw::Text>();
            EXPECT_EQ(caption->text.find("Next"), std::string::npos) << name << ": \"" << caption->text << "\"";
        }
}

TEST(Hints, TheDesktopVictoryPanelNamesItsKeyAndTheKeyPressesNext) {
    int levels = 0;
    for (const std::string& name : scenesWhere(false)) {
        // The press may leave the scene, so each key gets a freshly loaded one.
        for (const char* key : {"Space", "Return"}) {
            support::TestScene scene(GW_TEST_DATA_DIR, 1, gw::Platform::Desktop);
            ASSERT_EQ(scene.load(name), "");
            gw::ObjectRef exit = scene.find("UI_Exit");
            // Without the panel the second key has nothing to test either, so this goes straight
            // on to the next scene.
            if (!exit || !exit->findChild("Next")) break;
            SCOPED_TRACE(name + ", " + key);
            scene.step(2);
            auto* playback = scene.find("Instance_Point")->getComponent<Quorlin::Waves_Creator_Controller>();
            ASSERT_TRUE(scene.engine().invoke(*playback, "FinishScene"));  // won: lives left
            scene.step(2);
            gw::ObjectRef next = exit->findChild("Next");
            ASSERT_TRUE(next->activeInHierarchy());
            const gw::ObjectRef hint = next->findChild("key");
            ASSERT_TRUE(hint);
            EXPECT_EQ(hint->getComponent<gw::Text>()->text, "[Space]");  // the keys the defeat panel takes
            const gw::ObjectRef crossfade = scene.find("Crossfade");
            ASSERT_TRUE(crossfade);
            // The reference turns false once its object is destroyed, so the animator is not
            // touched after a scene change.
            auto fading = [&] { return crossfade && crossfade->getComponent<gw::Animator>()->GetBool("out"); };
            // The fade must still be off here, or the check after the key press would prove
            // nothing.
            ASSERT_FALSE(fading());
            scene.keyDown(key);
            scene.step();
            scene.keyUp(key);
            scene.step(40);  // a press fades out before the next scene loads
            // Either result counts, as the 40 steps may end during the fade or after the change.
            EXPECT_TRUE(scene.engine().sceneName() != name || fading());
            ++levels;
        }
    }
    // Fails if no scene reached the key press, since the loop would then pass without checking
    // anything.
    EXPECT_GT(levels, 0);
}

}  // namespace
