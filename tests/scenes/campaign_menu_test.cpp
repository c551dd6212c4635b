// The campaign across restarts: a level won in one run of the program shows on the main menu of
// the next run with the same per-user folder (its stars, the next level opened), and the menu's
// level cards open their levels or, while locked, say what opens them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::componentOf;
using support::objectAt;

class CampaignMenu : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    json run(const std::string& scene, int frames, const std::string& extra = "") {
        const fs::path dump = dir / "dump.json";
        EXPECT_EQ(support::runScene(scene, frames, dump, pref, extra), 0);
        return json::parse(support::readText(dump));
    }
    /// A menu script that taps the world point (x, y) at frame 10.
    std::string tap(float x, float y) {
        const fs::path script = dir / "tap.jsonl";
        std::ofstream(script) << "{\"frame\": 10, \"pointer\": \"move\", \"world\": [" << x << ", " << y << "]}\n"
                              << "{\"frame\": 12, \"pointer\": \"down\"}\n{\"frame\": 15, \"pointer\": \"up\"}\n";
        return "--input \"" + script.string() + "\"";
    }
    static std::string starLooks(const json& menu, const std::string& card) {
        std::string looks;
        for (int i = 1; i <= 3; ++i)
            looks += (*componentOf(menu, card + "/star" + std::to_string(i), "SpriteRenderer"))["sprite"] == "ui/star.svg"
                         ? '*'
                         : '.';
        return looks;
    }
    const fs::path dir = fs::temp_directory_path() / ("gw-campaign-menu-" + std::to_string(::getpid()));
    const fs::path pref = dir / "pref";
};

TEST_F(CampaignMenu, AWinShowsOnTheMenuOfTheNextRun) {
    const json fresh = run("MainMenu", 5);
    EXPECT_EQ((*componentOf(fresh, "Level1", "Level_Card"))["unlocked"], true);
    EXPECT_EQ((*componentOf(fresh, "Level2", "Level_Card"))["unlocked"], false);
    EXPECT_EQ((*componentOf(fresh, "Level3", "Level_Card"))["unlocked"], false);
    EXPECT_EQ(starLooks(fresh, "Level1"), "...");
    EXPECT_EQ((*objectAt(fresh, "Level2/lock"))["active"], true);
    EXPECT_EQ((*componentOf(fresh, "Level2", "SpriteRenderer"))["color"][3], 0.5);

    const json won = run("Example_Scene", 5100, "--input \"" + support::scriptPath("example_scene_won.jsonl") + "\"");
    ASSERT_EQ((*componentOf(won, "UI_Exit", "Level_Stars"))["earned"], 2);

    // A new run of the program with the same per-user folder.
    for (const char* menu : {"MainMenu", "MainMenuPhone"}) {
        SCOPED_TRACE(menu);
        const json next = run(menu, 5, std::string(menu) == "MainMenuPhone" ? "--platform android" : "");
        const json& one = *componentOf(next, "Level1", "Level_Card");
        const json& two = *componentOf(next, "Level2", "Level_Card");
        EXPECT_EQ(one["best"], 2);
        EXPECT_EQ(starLooks(next, "Level1"), "**.");
        EXPECT_EQ(two["unlocked"], true);
        EXPECT_EQ(two["best"], 0);
        EXPECT_EQ(starLooks(next, "Level2"), "...");
        EXPECT_EQ((*objectAt(next, "Level2/lock"))["active"], false);
        EXPECT_EQ((*componentOf(next, "Level2", "SpriteRenderer"))["color"][3], 1.0);
        EXPECT_EQ((*componentOf(next, "Level3", "Level_Card"))["unlocked"], false);
        EXPECT_EQ((*objectAt(next, "Level3/lock"))["active"], true);
        EXPECT_TRUE(support::errorLines(next).empty());
    }
}

TEST_F(CampaignMenu, CardsOpenTheirLevelsOrSayWhatOpensThem) {
    fs::create_directories(pref);
    std::ofstream(pref / "settings.json") << R"({"Progress.Level1.Stars": 3, "Progress.Level2.Unlocked": true})";

    // The second card, open: the fade starts 0.5 s after the tap, the level 2 s later.
    json menu = run("MainMenu", 160, tap(0.0f, 1.35f));
    EXPECT_EQ(menu["scene"], "Example_Scene2");
    menu = run("MainMenu", 135, tap(0.0f, 1.35f));
    EXPECT_EQ(menu["scene"], "MainMenu") << "the level opened before the fade was over";

    // The third card, locked: nothing opens and the menu says which level to win.
    menu = run("MainMenu", 200, tap(3.2f, 1.35f));
    EXPECT_EQ(menu["scene"], "MainMenu");
    EXPECT_EQ(support::textAt(menu, "LevelHint"), "Win level 2 to open level 3");

    // Start keeps its way into the first level whatever the progress.
    menu = run("MainMenu", 160, tap(0.0f, -3.55f));
    EXPECT_EQ(menu["scene"], "Example_Scene");
}

// The second row holds levels 4 to 6 on both menus; each card there opens its own level on its
// platform, or names the level that opens it.
TEST_F(CampaignMenu, TheSecondRowOpensTheLaterLevels) {
    fs::create_directories(pref);
    std::ofstream(pref / "settings.json") << R"({"Progress.Level3.Stars": 1, "Progress.Level5.Stars": 2})";
    struct Case {
        const char* menu;
        const char* platform;
        float x, y;
        const char* scene;
    } cases[] = {{"MainMenu", "", -3.2f, -0.25f, "Example_Scene4"},
                 {"MainMenu", "", 3.2f, -0.25f, "Example_Scene6"},
                 {"MainMenuPhone", "--platform android ", -3.45f, 0.25f, "Phone_Example_Scene4"},
                 {"MainMenuPhone", "--platform android ", 0.0f, 0.25f, "Phone_Example_Scene5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.scene);
        const json menu = run(c.menu, 160, c.platform + tap(c.x, c.y));
        EXPECT_EQ(menu["scene"], c.scene);
    }
    std::ofstream(pref / "settings.json") << R"({"Progress.Level4.Stars": 1})";
    const json menu = run("MainMenuPhone", 200, "--platform android " + tap(3.45f, 0.25f));
    EXPECT_EQ(menu["scene"], "MainMenuPhone");
    EXPECT_EQ(support::textAt(menu, "LevelHint"), "Win level 5 to open level 6");
}

// The menu's difficulty buttons: a tap makes the levels play at that difficulty (kept for the
// next run) and the cards show the stars and best result won at it.
TEST_F(CampaignMenu, TheDifficultyChosenOnTheMenuShowsItsOwnStarsAndPlaysTheLevelsAtIt) {
    fs::create_directories(pref);
    std::ofstream(pref / "settings.json") << R"({"Progress.Level1.Stars": 1, "Progress.Level1.veteran.Stars": 3,
        "Progress.Level1.veteran.BestLives": 9, "Progress.Level1.veteran.BestSeconds": 185})";
    const json normal = run("MainMenu", 5);
    EXPECT_EQ(starLooks(normal, "Level1"), "*..");
    EXPECT_EQ((*componentOf(normal, "Difficulty/Normal", "Difficulty_Choice"))["chosen"], true);
    EXPECT_EQ(support::textAt(normal, "Level1/best"), "Normal: not won yet");

    const json* button = objectAt(normal, "Difficulty/Veteran");
    ASSERT_TRUE(button);
    const json veteran = run("MainMenu", 20, tap((*button)["position"][0], (*button)["position"][1]));
    EXPECT_EQ(starLooks(veteran, "Level1"), "***");
    EXPECT_EQ(support::textAt(veteran, "Level1/best"), "Veteran: best 9 lives, 3:05");
    EXPECT_EQ((*componentOf(veteran, "Difficulty/Veteran", "Difficulty_Choice"))["chosen"], true);
    EXPECT_EQ((*componentOf(veteran, "Difficulty/Normal", "Difficulty_Choice"))["chosen"], false);

    // The next run plays at Veteran without being told: half the lives.
    const json level = run("Example_Scene", 3);
    EXPECT_EQ(support::textAt(level, "HUD/Life"), "10");
}

}  // namespace
