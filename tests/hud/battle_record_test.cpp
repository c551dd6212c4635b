// The battle record on the end panel, counted from the level's events, checked against what the
// dump of a scripted run shows by other means: the money and lives labels, the sounds of deaths
// and of building, the level's own end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::componentOf;

// Plays scripted runs in a folder named after the process id, so test processes running side by
// side do not overwrite each other's dumps.
class BattleRecord : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Each script gets a preferences path of its own, so no best result of another run is found
    // there. The exit code is checked without stopping; if the dump is unreadable, parse throws
    // and the test fails there.
    json play(const char* scene, const char* script, int frames) {
        const fs::path dump = dir / (std::string(script) + ".json");
        EXPECT_EQ(support::runScene(scene, frames, dump, dir / ("pref-" + std::string(script)),
                                    "--input \"" + support::scriptPath(script) + "\""),
                  0);
        return json::parse(support::readText(dump));
    }
    // A sound that was not played may be missing from the dump and counts as 0. The check comes
    // first because operator[] on a const json must not be given a missing key.
    static int sound(const json& dump, const char* name) {
        return dump["sounds"].contains(name) ? dump["sounds"][name].get<int>() : 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("gw-record-" + std::to_string(::getpid()));
};

TEST_F(BattleRecord, AgreesWithTheDumpOfAWonAndALostRun) {
    const struct {
        const char* scene;
        const char* script;
        int frames;
        bool won;
    } runs[] = {{"Example_Scene", "example_scene_won.jsonl", 5100, true},
                {"Example_Scene2", "example_scene2_lost.jsonl", 4000, false}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.script);
        const json dump = play(r.scene, r.script, r.frames);
        const json& rec = *componentOf(dump, "UI_Exit", "Battle_Record");
        const json& level = *componentOf(dump, "Instance_Point", "Master_Instance");
        EXPECT_EQ(rec["ended"], true);
        EXPECT_EQ(rec["won"], r.won);
        const int lives = std::stoi(support::textAt(dump, "HUD/Life"));
        const int money = std::stoi(support::textAt(dump, "HUD/Money"));
        EXPECT_EQ(rec["stopped"].get<int>(), sound(dump, "enemy_death"));
        EXPECT_EQ(rec["towersBuilt"].get<int>(), sound(dump, "build_started"));
        EXPECT_GT(rec["towersBuilt"].get<int>(), 0);
        // The level starts with 20 lives, so a win with 17 left means 3 were let through. On a
        // loss the count may pass 20, hence the lower bound.
        if (r.won) EXPECT_EQ(rec["letThrough"].get<int>(), 20 - lives);
        else EXPECT_GE(rec["letThrough"].get<int>(), 20);
        // The books must balance: a start of 100 with 50 earned and 120 spent has to leave 30 on
        // the label.
        EXPECT_EQ(level["startWithMoney"].get<int>() + rec["coinsEarned"].get<int>() - rec["coinsSpent"].get<int>(),
                  money);
        EXPECT_GT(rec["seconds"].get<float>(), 30.0f);
        EXPECT_LE(rec["seconds"].get<float>(), dump["time"].get<float>());
        const std::string text = support::textAt(dump, "UI_Exit/Record/text");
        EXPECT_NE(text.find("Enemies stopped " + std::to_string(rec["stopped"].get<int>())), std::string::npos) << text;
        EXPECT_NE(text.find("spent " + std::to_string(rec["coinsSpent"].get<int>())), std::string::npos) << text;
        // The win counts as a new best because the run began with fresh preferences.
        EXPECT_NE(text.find(r.won ? "Normal: a new best (" + std::to_string(lives) + " lives)" : "Normal: not won yet"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
