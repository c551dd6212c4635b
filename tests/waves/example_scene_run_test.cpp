// The level played through the runner without towers: Space starts the waves, every enemy walks
// to the end, and the level ends lost; the same run twice gives the same dump.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs the lost level headless to `frames` and returns the dump's text.
std::string runLostLevel(const fs::path& dump, int frames) {
    const std::string data = GW_TEST_DATA_DIR;
    const std::string cmd = std::string("\"") + GW_RUNNER + "\" --scene Example_Scene --headless --dt 0.02 --seed 1" +
                            " --frames " + std::to_string(frames) + " --data \"" + data + "\" --input \"" + data +
                            "/../tests/scripts/example_scene_lost.jsonl\" --dump \"" + dump.string() + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return readFile(dump);
}

const json* object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const json* component(const json& dump, const std::string& path, const std::string& type) {
    if (const json* o = object(dump, path))
        for (const json& c : (*o)["components"])
            if (c["type"] == type) return &c;
    return nullptr;
}

TEST(ExampleSceneRun, WithoutTowersTheLevelIsLost) {
    const fs::path dir = fs::temp_directory_path() / ("gw-lost-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string first = runLostLevel(dir / "first.json", 3400);
    const std::string second = runLostLevel(dir / "second.json", 3400);
    EXPECT_TRUE(first == second) << "two runs of the same script gave different dumps";

    const json dump = json::parse(first);
    const json* life = component(dump, "HUD/Life", "Text");
    ASSERT_TRUE(life);
    EXPECT_EQ((*life)["text"], "0");
    EXPECT_EQ((*component(dump, "HUD/Waves", "Text"))["text"], "0/5");
    EXPECT_EQ((*component(dump, "HUD/Money", "Text"))["text"], "240");
    EXPECT_FALSE(object(dump, "HUD/pressSpace"));

    const json* level = component(dump, "Instance_Point", "Master_Instance");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["Finish"], true);
    EXPECT_EQ((*level)["wavePlaying"], false);
    EXPECT_EQ((*component(dump, "Instance_Point", "Waves_Creator_Controller"))["end"], true);

    // The exit panel shows the lost ending with the way back to the menu.
    EXPECT_EQ((*component(dump, "UI_Exit", "Canvas"))["enabled"], true);
    EXPECT_EQ((*object(dump, "UI_Exit/Defeat"))["active"], true);
    EXPECT_EQ((*object(dump, "UI_Exit/GameOverPanel"))["active"], true);
    EXPECT_EQ((*object(dump, "UI_Exit/Victory"))["active"], false);

    const std::string error = std::string(gw::Log::levelName(gw::LogLevel::Error)) + ":";
    for (const json& line : dump["log"]) EXPECT_NE(line.get<std::string>().rfind(error, 0), 0u) << line;
    fs::remove_all(dir);
}

}  // namespace
