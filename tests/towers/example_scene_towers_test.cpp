// Example_Scene played through the runner with the pointer: towers built on the sites, upgrades
// bought, a trap dropped, and the level won; the money adds up from the dump alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json run(const fs::path& dump, int frames) {
    const std::string data = GW_TEST_DATA_DIR;
    const std::string cmd = std::string("\"") + GW_RUNNER + "\" --scene Example_Scene --headless --dt 0.02 --seed 1" +
                            " --frames " + std::to_string(frames) + " --data \"" + data + "\" --input \"" + data +
                            "/../tests/scripts/example_scene_towers.jsonl\" --dump \"" + dump.string() + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dump, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

const json* component(const json& o, const std::string& type) {
    for (const json& c : o["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

const json* find(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

std::vector<const json*> named(const json& dump, const std::string& name) {
    std::vector<const json*> out;
    for (const json& o : dump["objects"])
        if (o["name"] == name) out.push_back(&o);
    return out;
}

int label(const json& dump, const std::string& path) {
    return std::stoi((*component(*find(dump, path), "Text"))["text"].get<std::string>());
}

class ExampleSceneTowers : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::temp_directory_path() / ("gw-towers-run-" + std::to_string(::getpid()));
};

TEST_F(ExampleSceneTowers, BuiltUpgradedAndTrappedThroughThePointerTheLevelIsWon) {
    // Mid-game: the trap lies on the road under its mage tower, the archer has its upgrade.
    const json mid = run(dir / "mid.json", 1700);
    const json* trap = find(mid, "MT0/trap_");
    ASSERT_TRUE(trap);
    EXPECT_TRUE(component(*trap, "Trap_Controller"));
    EXPECT_NEAR((*trap)["position"][0].get<double>(), 3.0, 1e-4);
    EXPECT_NEAR((*trap)["position"][1].get<double>(), -0.35, 1e-4);

    const json end = run(dir / "end.json", 5500);
    const json& level = *component(*find(end, "Instance_Point"), "Master_Instance");
    EXPECT_EQ(level["Finish"], true);
    EXPECT_EQ((*component(*find(end, "UI_Exit"), "Canvas"))["enabled"], true);
    EXPECT_EQ((*find(end, "UI_Exit/Victory"))["active"], true);
    EXPECT_EQ((*find(end, "UI_Exit/Defeat"))["active"], false);
    EXPECT_EQ(named(end, "CP").size(), 5u);  // 8 sites, 3 of them built on

    // What was paid: the towers standing and the upgrades recorded on them, at the level's prices.
    std::map<std::string, int> price = {
        {"AT0", level["AT_price"]},         {"MT0", level["MT_price"]},       {"Accuracy", level["AT_Accuracy_price"]},
        {"Ratio", level["AT_Ratio_price"]}, {"Fire", level["AT_Fire_price"]}, {"MTFire", level["MT_Fire_price"]}};
    int paid = 0;
    std::vector<std::string> upgrades;
    for (const char* kind : {"AT0", "MT0"})
        for (const json* t : named(end, kind)) {
            paid += price[kind];
            for (const json& b : (*component(*t, "Buttons_Clicked"))["buttons"]) {
                upgrades.push_back(b.get<std::string>());
                paid += price[b.get<std::string>()];
            }
        }
    EXPECT_EQ(named(end, "AT0").size(), 1u);
    EXPECT_EQ(named(end, "MT0").size(), 2u);
    EXPECT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(paid, 110 + 2 * 120 + 70 + 120);

    // What was earned: the kills' rewards. Every enemy of every wave was either killed or walked
    // off the road at the cost of a life; the earnings must be the rewards of the killed ones.
    std::map<std::string, int> reward = {{"enemy1", 10}, {"enemy2", 20}, {"enemy3", 35}}, count;
    int enemies = 0;
    for (const json& o : end["objects"])
        if (const json* wave = component(o, "waves"))
            for (const json& kind : (*wave)["enemyList"]) {
                ++count[kind.get<std::string>()];
                ++enemies;
            }
    const int livesLost = 20 - label(end, "HUD/Life");
    const int kills = enemies - livesLost;
    const int earned = label(end, "HUD/Money") - level["startWithMoney"].get<int>() + paid;
    EXPECT_EQ(enemies, 46);
    EXPECT_GT(livesLost, 0);
    EXPECT_GT(kills, 30);
    bool adds = false;  // some split of the kills over the kinds gives exactly the earnings
    for (int k3 = 0; k3 <= count["enemy3"] && !adds; ++k3)
        for (int k2 = 0; k2 <= count["enemy2"] && !adds; ++k2) {
            const int k1 = kills - k2 - k3;
            adds = k1 >= 0 && k1 <= count["enemy1"] &&
                   k1 * reward["enemy1"] + k2 * reward["enemy2"] + k3 * reward["enemy3"] == earned;
        }
    EXPECT_TRUE(adds) << "earned " << earned << " with " << kills << " kills";
    EXPECT_EQ(earned, 680);

    EXPECT_TRUE(named(end, "Interface").empty());
    const std::string error = std::string(gw::Log::levelName(gw::LogLevel::Error)) + ":";
    for (const json& line : end["log"]) EXPECT_NE(line.get<std::string>().rfind(error, 0), 0u) << line;
}

}  // namespace
