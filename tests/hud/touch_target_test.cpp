// Touch targets on phones: every control a player presses in the phone's scenes, and in the
// templates a phone level creates while it runs, is at least 9 mm across on the reference phone.
#include "hud/touch_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera.h"
#include "platform/loader.h"
#include "tests/support/test_scene.h"

namespace {

namespace fs = std::filesystem;
namespace tt = Quorlin::touch_target;

TEST(TouchTarget, TheRuleInPixelsAndWorldUnits) {
    EXPECT_NEAR(tt::pixelsPerInch(), 422.5f, 0.1f);
    EXPECT_NEAR(tt::minPixels(), 149.7f, 0.1f);
    // Landscape 2340x1080: the 16:9 picture is 1920x1080, 100 pixels per world unit at 5.4.
    EXPECT_NEAR(tt::minWorldUnits(5.4f), 1.497f, 0.001f);
}

/// The phone's scenes: its menu and every phone level.
std::vector<std::string> phoneScenes() {
    std::vector<std::string> out{"MainMenuPhone"};
    for (const auto& e : fs::directory_iterator(fs::path(GW_TEST_DATA_DIR) / "scenes"))
        if (e.path().filename().string().rfind("Phone_", 0) == 0) out.push_back(e.path().stem().string());
    return out;
}

/// Templates a level may create: all but the wave editor's entries (the desktop's editor scene)
/// and the menu's HUD (the menu scenes, checked as scenes).
std::vector<std::string> levelTemplates() {
    std::vector<std::string> out;
    const fs::path root = fs::path(GW_TEST_DATA_DIR) / "resources";
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        const std::string rel = fs::relative(e.path(), root).replace_extension().generic_string();
        if (rel.rfind("test/", 0) != 0 && rel.rfind("WaveEditor/", 0) != 0 && rel != "HUD/MenuHUD" &&
            rel != "HUD/QuitMenu") out.push_back(rel);
    }
    return out;
}

float cameraSize(const std::vector<gw::GameObject*>& roots) {
    for (gw::GameObject* r : roots)
        for (gw::GameObject* g : r->hierarchy())
            if (auto* cam = g->getComponent<gw::Camera>()) return cam->orthographicSize;
    return 5.4f;
}

/// What the scene and its changed templates hold below the rule.
std::vector<std::string> undersizedIn(const std::string& sceneName) {
    support::TestScene scene(GW_TEST_DATA_DIR, 1, gw::Platform::Android);
    gw::Loader loader(scene.engine());
    std::vector<std::string> errors;
    std::vector<gw::GameObject*> roots;
    gw::TemplateOverrides templates;
    EXPECT_TRUE(loader.buildScene(sceneName, roots, errors, &templates)) << errors.front();
    const float size = cameraSize(roots);
    std::vector<std::string> out = tt::undersized(roots, size);
    for (gw::GameObject* r : roots) scene.engine().discard(r);
    if (sceneName.rfind("Phone_", 0) != 0) return out;
    for (const std::string& t : levelTemplates()) {
        gw::GameObject* g = loader.buildTemplate(t, errors, &templates);
        EXPECT_TRUE(g) << t;
        if (!g) continue;
        for (const std::string& line : tt::undersized({g}, size)) out.push_back(t + ": " + line);
        scene.engine().discard(g);
    }
    return out;
}

TEST(TouchTarget, EveryPressableColliderOfThePhoneScenesPassesTheRule) {
    for (const std::string& s : phoneScenes()) {
        SCOPED_TRACE(s);
        EXPECT_EQ(undersizedIn(s), std::vector<std::string>{});
    }
}

TEST(TouchTarget, TheDesktopLevelIsMeasuredTooAndFailsIt) {
    // The desktop's controls are sized for a mouse: the check finds them.
    const auto lines = undersizedIn("Example_Scene");
    bool post = false;
    for (const auto& l : lines) post = post || l.rfind("MiniKt:", 0) == 0;
    EXPECT_TRUE(post);
}

TEST(TouchTarget, CheckDataNamesTheFileAndObjectOfAnUndersizedPhoneControl) {
    // The desktop level's controls, as if a phone scene held them: --check-data reports each one.
    support::TestScene scene;
    gw::Loader loader(scene.engine());
    std::vector<std::string> errors;
    std::vector<gw::GameObject*> roots;
    ASSERT_TRUE(loader.buildScene("Example_Scene", roots, errors));
    tt::checkPhoneScene("scenes/Example_Scene.json", roots, errors);
    EXPECT_EQ(errors, std::vector<std::string>{});  // a desktop scene is not held to the rule
    tt::checkPhoneScene("scenes/Phone_Copy.json", roots, errors);
    for (gw::GameObject* r : roots) scene.engine().discard(r);
    ASSERT_FALSE(errors.empty());
    bool post = false;
    for (const auto& e : errors) post = post || e.rfind("scenes/Phone_Copy.json: MiniKt: 0.80 < 1.50", 0) == 0;
    EXPECT_TRUE(post) << errors.front();
}

}  // namespace
