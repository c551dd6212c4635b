// The six levels played through the runner from their scripts: each is won by a planned build
// made with the pointer alone (towers built and upgraded, stars by the lives kept) at every
// difficulty and lost by a naive one on Normal and Veteran; the same script twice gives the same
// dump, and a win is recorded in the progress at the difficulty played.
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
    int stars;                         // expected in the dump (0 for a loss)
    const char* difficulty = "normal";  // played with --difficulty
};

void PrintTo(const LevelRun& r, std::ostream* os) { *os << r.script << " at " << r.difficulty; }

/// Lives at the start of a level at each difficulty (data/difficulty.json on the levels' 20).
int startLives(const std::string& difficulty) {
    return difficulty == "casual" ? 30 : difficulty == "veteran" ? 10 : 20;
}
/// Where a win's stars are kept: Normal under the old key, the others under their own.
std::string starsKey(int level, const std::string& difficulty) {
    return "Progress.Level" + std::to_string(level) + (difficulty == "normal" ? "" : "." + difficulty) + ".Stars";
}

const LevelRun kRuns[] = {
    {"Example_Scene", "example_scene_won.jsonl", 5100, 1, true, 2},
    {"Example_Scene", "example_scene_lost.jsonl", 3400, 1, false, 0},
    {"Example_Scene", "example_scene_naive_lost.jsonl", 3500, 1, false, 0},
    {"Example_Scene2", "example_scene2_won.jsonl", 6150, 2, true, 3},
    {"Example_Scene2", "example_scene2_lost.jsonl", 4000, 2, false, 0},
    {"Example_Scene3", "example_scene3_won.jsonl", 9300, 3, true, 2},
    {"Example_Scene3", "example_scene3_lost.jsonl", 7200, 3, false, 0},
    {"Example_Scene4", "example_scene4_won.jsonl", 7750, 4, true, 3},
    {"Example_Scene4", "example_scene4_lost.jsonl", 5200, 4, false, 0},
    {"Example_Scene5", "example_scene5_won.jsonl", 7450, 5, true, 2},
    {"Example_Scene5", "example_scene5_lost.jsonl", 5300, 5, false, 0},
    {"Example_Scene6", "example_scene6_won.jsonl", 9050, 6, true, 2},
    {"Example_Scene6", "example_scene6_lost.jsonl", 3450, 6, false, 0},
    // Casual: the planned builds win with more lives kept.
    {"Example_Scene", "example_scene_won.jsonl", 5100, 1, true, 2, "casual"},
    {"Example_Scene2", "example_scene2_won.jsonl", 6150, 2, true, 3, "casual"},
    {"Example_Scene3", "example_scene3_won.jsonl", 9300, 3, true, 2, "casual"},
    {"Example_Scene4", "example_scene4_won.jsonl", 7750, 4, true, 3, "casual"},
    {"Example_Scene5", "example_scene5_won.jsonl", 7450, 5, true, 2, "casual"},
    {"Example_Scene6", "example_scene6_won.jsonl", 9050, 6, true, 2, "casual"},
    // Veteran: each level won by a build of its own, and the naive builds lose.
    {"Example_Scene", "example_scene_veteran_won.jsonl", 5000, 1, true, 1, "veteran"},
    {"Example_Scene", "example_scene_lost.jsonl", 2350, 1, false, 0, "veteran"},
    {"Example_Scene", "example_scene_naive_lost.jsonl", 2550, 1, false, 0, "veteran"},
    {"Example_Scene2", "example_scene2_veteran_won.jsonl", 6450, 2, true, 2, "veteran"},
    {"Example_Scene2", "example_scene2_lost.jsonl", 2750, 2, false, 0, "veteran"},
    {"Example_Scene3", "example_scene3_veteran_won.jsonl", 9000, 3, true, 1, "veteran"},
    {"Example_Scene3", "example_scene3_lost.jsonl", 6400, 3, false, 0, "veteran"},
    {"Example_Scene4", "example_scene4_veteran_won.jsonl", 7400, 4, true, 3, "veteran"},
    {"Example_Scene4", "example_scene4_lost.jsonl", 4700, 4, false, 0, "veteran"},
    {"Example_Scene5", "example_scene5_veteran_won.jsonl", 7350, 5, true, 1, "veteran"},
    {"Example_Scene5", "example_scene5_lost.jsonl", 3600, 5, false, 0, "veteran"},
    {"Example_Scene6", "example_scene6_veteran_won.jsonl", 9000, 6, true, 1, "veteran"},
    {"Example_Scene6", "example_scene6_lost.jsonl", 2150, 6, false, 0, "veteran"},
};

class CampaignRuns : public ::testing::TestWithParam<LevelRun> {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string play(const std::string& tag, const std::string& script, int frames) {
        const fs::path dump = dir / (tag + ".json");
        EXPECT_EQ(support::runScene(GetParam().scene, frames, dump, dir / ("pref-" + tag),
                                    "--difficulty " + std::string(GetParam().difficulty) + " --input \"" + script + "\""),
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
        EXPECT_EQ(r.stars, Quorlin::progress::starsFor(lives, startLives(r.difficulty))) << lives << " lives";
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
        EXPECT_EQ(saved[starsKey(r.level, r.difficulty)], r.stars);
    } else {
        EXPECT_FALSE(fs::exists(settings) && json::parse(support::readText(settings)).contains(starsKey(r.level, r.difficulty)));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignRuns, ::testing::ValuesIn(kRuns), [](const auto& info) {
    std::string n = info.param.script;
    n = n.substr(0, n.find('.'));
    const std::string d = info.param.difficulty;
    return n.find(d) == std::string::npos && d != "normal" ? n + "_at_" + d : n;
});

// "Next level" on the victory panel leads from each level to the next, and from the last level back
// to the menu (after the fade).
TEST(NextLevel, LeadsThroughTheCampaignAndBackToTheMenu) {
    struct Case {
        const char* scene;
        const char* script;
        int wonBy;
        const char* next;
    } cases[] = {{"Example_Scene", "example_scene_won.jsonl", 5100, "Example_Scene2"},
                 {"Example_Scene2", "example_scene2_won.jsonl", 6150, "Example_Scene3"},
                 {"Example_Scene3", "example_scene3_won.jsonl", 9300, "Example_Scene4"},
                 {"Example_Scene4", "example_scene4_won.jsonl", 7750, "Example_Scene5"},
                 {"Example_Scene5", "example_scene5_won.jsonl", 7450, "Example_Scene6"},
                 {"Example_Scene6", "example_scene6_won.jsonl", 9050, "MainMenu"}};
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

// A kind may bring its own sounds from data: every warg of level 4 howls as it comes on the field,
// and a warg killed yelps instead of the other kinds' death cry.
TEST(KindSounds, TheWargHowlsWhenItComesAndYelpsWhenItDies) {
    std::ifstream in(fs::path(GW_TEST_DATA_DIR) / "scenes" / "Example_Scene4.json");
    const json scene = json::parse(in);
    int wargs = 0;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Waves_List")
            for (const json& w : o["children"])
                for (const json& kind : w["components"][0]["enemyList"]) wargs += kind == "enemy4";
    ASSERT_GT(wargs, 0);

    const fs::path dir = fs::temp_directory_path() / ("gw-kind-sounds-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(support::runScene("Example_Scene4", 7750, dir / "dump.json", dir / "pref",
                                "--input \"" + support::scriptPath("example_scene4_won.jsonl") + "\""),
              0);
    const json sounds = json::parse(support::readText(dir / "dump.json"))["sounds"];
    fs::remove_all(dir);
    EXPECT_EQ(sounds.value("enemy4_appear", 0), wargs);
    EXPECT_GT(sounds.value("enemy4_death", 0), 0);
    EXPECT_LE(sounds.value("enemy4_death", 0), wargs);
    // The other kinds keep the shared cry.
    EXPECT_GT(sounds.value("enemy_death", 0), 0);
}

}  // namespace
