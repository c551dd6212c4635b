// The whole game by pointer alone, from build index 0 to a won level, through the runner: on a
// phone (the phone menu, "StartPhone", the phone level and its touch layout) and on the desktop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct PlayThrough {
    const char* platform;
    const char* script;
    const char* menu;
    const char* level;
};

json run(const PlayThrough& r, const fs::path& dump, int frames) {
    const std::string data = GW_TEST_DATA_DIR;
    // Each run from an empty per-user folder: a run cut off mid-level leaves a saved game, and
    // the next run's menu would ask about it before starting the level afresh.
    const fs::path prefs = dump.parent_path() / (dump.stem().string() + "-prefs");
    fs::remove_all(prefs);
    const std::string cmd = "GATEWARDEN_PREF_DIR=\"" + prefs.string() + "\" \"" + GW_RUNNER + "\" --platform " + r.platform +
                            " --headless --dt 0.02 --seed 1 --frames " + std::to_string(frames) + " --data \"" + data +
                            "\" --input \"" + data + "/../tests/scripts/" + r.script + "\" --dump \"" + dump.string() +
                            "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return json::parse(support::readText(dump));
}

size_t count(const json& dump, const std::string& name) {
    size_t n = 0;
    for (const json& o : dump["objects"]) n += o["name"] == name;
    return n;
}

TEST(StartToWin, ByPointerAloneFromBuildIndexZeroOnAPhoneAndOnTheDesktop) {
    const PlayThrough runs[] = {{"android", "phone_from_start.jsonl", "MainMenuPhone", "Phone_Example_Scene"},
                                {"desktop", "desktop_from_start.jsonl", "MainMenu", "Example_Scene"}};
    const fs::path dir = fs::temp_directory_path() / ("gw-start-to-win-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const PlayThrough& r : runs) {
        SCOPED_TRACE(r.platform);
        // The script holds pointer lines only: no key and no virtual button.
        std::ifstream script(std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/" + r.script);
        for (std::string line; std::getline(script, line);) {
            if (!line.empty() && line[0] != '#') {
                EXPECT_TRUE(json::parse(line).contains("pointer")) << line;
            }
        }

        // The start-up scenes hand over to the platform's menu, whose start button was pressed.
        const json menu = run(r, dir / "menu.json", 20);
        EXPECT_EQ(menu["scene"], r.menu);

        // Mid-level: the menu led into the platform's level, the plate was pressed, the mage and
        // archer towers stand, the archer's upgrade is bought and the small post holds the road.
        const json mid = run(r, dir / "mid.json", 1700);
        EXPECT_EQ(mid["scene"], r.level);
        EXPECT_FALSE(support::objectAt(mid, "HUD/pressSpace"));
        EXPECT_EQ(support::textAt(mid, "HUD/Waves"), "3/5");
        EXPECT_EQ(count(mid, "MT0"), 1u);
        EXPECT_EQ(count(mid, "AT0"), 1u);
        EXPECT_EQ(support::textAt(mid, "HUD/Money"), "20");  // 240 - 120 - 110 - 70 + the kills so far
        EXPECT_TRUE(support::objectAt(mid, "MiniKt/MiniKT0"));

        // The end: the knight tower too, and the level won with lives left.
        const json end = run(r, dir / "end.json", 5600);
        EXPECT_EQ(end["scene"], r.level);
        EXPECT_EQ(count(end, "KT0"), 1u);
        EXPECT_EQ(count(end, "CP"), 5u);  // 8 sites, 3 built on
        EXPECT_EQ((*support::componentOf(end, "Instance_Point", "Master_Instance"))["Finish"], true);
        EXPECT_EQ((*support::objectAt(end, "UI_Exit/Victory"))["active"], true);
        EXPECT_EQ((*support::objectAt(end, "UI_Exit/Defeat"))["active"], false);
        EXPECT_GT(std::stoi(support::textAt(end, "HUD/Life")), 0);
    }
    fs::remove_all(dir);
}

}  // namespace
