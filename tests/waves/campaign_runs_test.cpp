// The three levels played through the runner from their scripts: each is won by a planned build
// made with the pointer alone (towers built and upgraded, stars by the lives kept) and lost by a
// naive one; the same script twice gives the same dump, and a win is recorded in the progress.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "level/progress.h"
#include "tests/support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::componentOf;
using support::objectAt;
using support::textAt;

struct LevelRun {
    const char* scene;
    const char* script;
    int frames;
    int level;
    bool won;
    int stars;  // expected in the dump (0 for a loss)
};

void PrintTo(const LevelRun& r, std::ostream* os) { *os << r.script; }

const LevelRun kRuns[] = {
    {"Example_Scene", "example_scene_won.jsonl", 5100, 1, true, 2},
    {"Example_Scene", "example_scene_lost.jsonl", 3400, 1, false, 0},
    {"Example_Scene2", "example_scene2_won.jsonl", 6150, 2, true, 3},
    {"Example_Scene2", "example_scene2_lost.jsonl", 4000, 2, false, 0},
    {"Example_Scene3", "example_scene3_won.jsonl", 9300, 3, true, 2},
    {"Example_Scene3", "example_scene3_lost.jsonl", 7200, 3, false, 0},
};

class CampaignRuns : public ::testing::TestWithParam<LevelRun> {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string play(const std::string& tag, const std::string& script, int frames) {
        const fs::path dump = dir / (tag + ".json");
        EXPECT_EQ(support::runScene(GetParam().scene, frames, dump, dir / ("pref-" + tag),
                                    "--input \"" + script + "\""),
                  0);
        return support::readText(dump);
    }
    const fs::path dir = fs::temp_directory_path() /
                         ("gw-campaign-" + std::to_string(::getpid()) + "-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_P(CampaignRuns, EndsAsScriptedTheSameEachTime) {
    const LevelRun& r = GetParam();
    const std::string script = support::scriptPath(r.script);
    const std::string first = play("first", script, r.frames);
    const std::string second = play("second", script, r.frames);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "two runs of " << r.script << " gave different dumps";
    const json dump = json::parse(first);
    EXPECT_EQ(dump["scene"], r.scene);

    EXPECT_EQ((*componentOf(dump, "Instance_Point", "Master_Instance"))["Finish"], true);
    EXPECT_EQ((*componentOf(dump, "UI_Exit", "Canvas"))["enabled"], true);
    EXPECT_EQ((*objectAt(dump, "UI_Exit/Victory"))["active"], r.won);
    EXPECT_EQ((*objectAt(dump, "UI_Exit/Defeat"))["active"], !r.won);
    EXPECT_EQ((*objectAt(dump, "UI_Exit/Next"))["active"], r.won);

    const int lives = std::stoi(textAt(dump, "HUD/Life"));
    const json& stars = *componentOf(dump, "UI_Exit", "Level_Stars");
    EXPECT_EQ(stars["level"], r.level);
    EXPECT_EQ(stars["earned"], r.stars);
    if (r.won) {
        EXPECT_GT(lives, 0);
        EXPECT_EQ(r.stars, Quorlin::progress::starsFor(lives, 20)) << lives << " lives";
    } else {
        EXPECT_EQ(lives, 0);
    }
    for (int i = 1; i <= 3; ++i) {
        const json* star = componentOf(dump, "UI_Exit/Victory/star" + std::to_string(i), "SpriteRenderer");
        ASSERT_TRUE(star);
        EXPECT_EQ((*star)["sprite"], i <= r.stars ? "ui/star.svg" : "ui/star_empty.svg") << "star " << i;
    }

    // What the player did: towers raised and, in the won runs, upgrades bought, by pointer alone.
    int towers = 0, upgrades = 0;
    for (const json& o : dump["objects"])
        if (o["name"] == "AT0" || o["name"] == "MT0" || o["name"] == "KT0") {
            ++towers;
            upgrades += int((*componentOf(dump, o["path"], "Buttons_Clicked"))["buttons"].size());
        }
    if (r.won) {
        EXPECT_GE(towers, 3);
        EXPECT_GE(upgrades, 2);
        std::ifstream in(script);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') {
                EXPECT_NE(line.find("\"pointer\""), std::string::npos) << line;
            }
    }
    EXPECT_TRUE(support::errorLines(dump).empty()) << support::errorLines(dump).front();

    // A win is written to the per-user settings of that run; a loss writes nothing.
    const fs::path settings = dir / "pref-first" / "settings.json";
    if (r.won) {
        ASSERT_TRUE(fs::exists(settings));
        const json saved = json::parse(support::readText(settings));
        EXPECT_EQ(saved["Progress.Level" + std::to_string(r.level) + ".Stars"], r.stars);
    } else {
        EXPECT_FALSE(fs::exists(settings) &&
                     json::parse(support::readText(settings)).contains("Progress.Level" + std::to_string(r.level) + ".Stars"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignRuns, ::testing::ValuesIn(kRuns), [](const auto& info) {
    std::string n = info.param.script;
    n = n.substr(0, n.find('.'));
    return n;
});

// "Next level" on the victory panel: level 1 leads to level 2, level 2 to level 3, the last level
// back to the menu (after the fade).
TEST(NextLevel, LeadsThroughTheCampaignAndBackToTheMenu) {
    struct Case {
        const char* scene;
        const char* script;
        int wonBy;
        const char* next;
    } cases[] = {{"Example_Scene", "example_scene_won.jsonl", 5100, "Example_Scene2"},
                 {"Example_Scene2", "example_scene2_won.jsonl", 6150, "Example_Scene3"},
                 {"Example_Scene3", "example_scene3_won.jsonl", 9300, "MainMenu"}};
    const fs::path dir = fs::temp_directory_path() / ("gw-next-level-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const fs::path script = dir / "next.jsonl";
        {
            std::ofstream out(script);
            out << support::readText(support::scriptPath(c.script));
            out << "{\"frame\": " << c.wonBy << ", \"pointer\": \"move\", \"world\": [1.35, -1.35]}\n"
                << "{\"frame\": " << c.wonBy + 2 << ", \"pointer\": \"down\"}\n"
                << "{\"frame\": " << c.wonBy + 5 << ", \"pointer\": \"up\"}\n";
        }
        const fs::path dump = dir / "next.json";
        ASSERT_EQ(support::runScene(c.scene, c.wonBy + 200, dump, dir / "pref", "--input \"" + script.string() + "\""), 0);
        EXPECT_EQ(json::parse(support::readText(dump))["scene"], c.next);
    }
    fs::remove_all(dir);
}

}  // namespace
