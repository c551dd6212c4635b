// The way into the game: start-up scene, platform switch, logo scene, and the whole road from
// `gatewarden` without --scene through the menu's start button into the first level.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/social.h"
#include "platform/sprite.h"
#include "scenes/Load_Scene.h"
#include "tests/support/test_scene.h"

namespace {

namespace fs = std::filesystem;
using gw::Platform;

size_t logLinesWith(std::string_view fragment) {
    size_t n = 0;
    for (const gw::LogLine& l : gw::Log::lines()) n += l.text.find(fragment) != std::string::npos;
    return n;
}

TEST(StartUp, SocialLayerIsUpAsTheSceneLoadsThenBuildIndexOneOpens) {
    gw::social::reset();
    gw::Log::clear();
    support::TestScene scene;
    ASSERT_EQ(scene.load("Startup"), "");
    EXPECT_TRUE(gw::social::initialized());  // before any frame, so before any set-up
    scene.step();
    EXPECT_EQ(scene.engine().sceneName(), "Startup");
    scene.step();
    EXPECT_EQ(scene.engine().sceneBuildIndex(), 1);
    EXPECT_EQ(scene.engine().sceneName(), "PlatformSelection");

    ASSERT_EQ(scene.load("Startup"), "");  // a second start-up leaves the layer alone
    EXPECT_EQ(logLinesWith("social layer initialised"), 1u);
}

TEST(PlatformSwitch, PhonesGetTheirOwnMenu) {
    const struct {
        Platform platform;
        const char* menu;
    } cases[] = {
        {Platform::Desktop, "MainMenu"},
        {Platform::Android, "MainMenuPhone"},
        {Platform::IPhone, "MainMenu"},
        {Platform::Editor, "MainMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gw::platformName(c.platform));
        support::TestScene scene(GW_TEST_DATA_DIR, 1, c.platform);
        ASSERT_EQ(scene.load("PlatformSelection"), "");
        scene.step(2);
        EXPECT_EQ(scene.engine().sceneName(), c.menu);
    }
}

/// Alpha of the faded logo sprite, or NaN once it is gone.
float logoAlpha(const support::TestScene& scene) {
    const auto* sprite = scene.find("logo_")->getComponent<gw::SpriteRenderer>();
    return sprite ? sprite->color.a : std::nanf("");
}

// Times are from the scene's start at 50 frames a second, where one fade lasts about 2 s.
TEST(LogoScene, StandsFadesOutAndInThenFadesOutAgainIntoTheMainMenuOnEveryPlatform) {
    for (Platform platform : {Platform::Desktop, Platform::Android}) {
        SCOPED_TRACE(gw::platformName(platform));
        support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
        ASSERT_EQ(scene.load("Logo"), "");
        scene.step();
        EXPECT_EQ(scene.engine().layerName(scene.find("Load_Scene")->layer()), "UI");

        auto at = [&](double t) {
            while (scene.engine().time().time() < t - 1e-6) scene.step();
        };
        at(0.95);
        EXPECT_FLOAT_EQ(logoAlpha(scene), 1.0f);
        at(2.0);
        EXPECT_GT(logoAlpha(scene), 0.3f);
        EXPECT_LT(logoAlpha(scene), 0.7f);
        at(3.9);  // out, waiting
        EXPECT_LT(logoAlpha(scene), 0.0f);
        at(5.0);  // coming back
        EXPECT_GT(logoAlpha(scene), 0.3f);
        at(6.9);  // fully back, the caption still there
        EXPECT_GT(logoAlpha(scene), 1.0f);
        EXPECT_TRUE(scene.find("logo"));
        at(7.2);  // the last fade-out has begun
        EXPECT_FALSE(scene.find("logo"));
        EXPECT_LT(logoAlpha(scene), 1.0f);
        at(7.9);
        EXPECT_EQ(scene.engine().sceneName(), "Logo");
        at(8.2);
        EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
    }
}

/// A data folder of its own: layers without "UI", and a main menu to arrive in.
class NoUiLayerData {
public:
    NoUiLayerData() {
        dir_ = fs::temp_directory_path() / ("gw-logo-data-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "sprites/ui");
        fs::copy_file(fs::path(GW_TEST_DATA_DIR) / "sprites/ui/logo.svg", dir_ / "sprites/ui/logo.svg");
        write("layers.json", R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water"]})");
        write("build.json", R"({"scenes": ["MainMenu"]})");
        write("scenes/MainMenu.json", R"({"objects": [{"name": "Arrived"}]})");
    }
    ~NoUiLayerData() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }

private:
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST(LogoScene, WithoutTheUiLayerItSaysSoAndGoesOn) {
    NoUiLayerData data;
    support::TestScene scene(data.dir());
    gw::Log::clear();
    scene.add<gw::SpriteRenderer>(scene.spawn("logo_")).sprite = "ui/logo.svg";
    scene.spawn("logo");
    gw::ObjectRef host = scene.spawn("host");
    scene.add<Quorlin::Load_Scene>(host);
    scene.advance(2.0f);
    EXPECT_TRUE(gw::Log::contains("No ''UI'' layer was found, please create it on Inspector"));
    EXPECT_EQ(host->layer(), 0);
    EXPECT_LT(logoAlpha(scene), 1.0f);
}

TEST(LogoScene, WithoutALogoSpriteItGoesStraightOnToTheMenu) {
    NoUiLayerData data;
    support::TestScene scene(data.dir());
    gw::Log::clear();
    scene.add<Quorlin::Load_Scene>(scene.spawn("host"));
    scene.advance(1.1f);
    EXPECT_TRUE(gw::Log::contains("no object \"logo_\" with a SpriteRenderer"));
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
    EXPECT_TRUE(scene.find("Arrived"));
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player's road: no --scene, so the run begins at build index 0; a click on the menu's
// start button leads into the first level of the platform.
TEST(SceneFlowRun, FromStartUpThroughTheMenuIntoTheFirstLevel) {
    const struct {
        const char* platform;
        float buttonY;  // the start button of that platform's menu
        const char* level;
    } cases[] = {
        {"desktop", -3.55f, "Example_Scene"},
        {"android", -3.85f, "Phone_Example_Scene"},
    };
    const fs::path dir = fs::temp_directory_path() / ("gw-flow-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string data = GW_TEST_DATA_DIR;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        const fs::path script = dir / (std::string(c.platform) + ".jsonl");
        const fs::path dump = dir / (std::string(c.platform) + ".json");
        std::ofstream(script) << "{\"frame\": 20, \"pointer\": \"down\", \"world\": [0.3, " << c.buttonY << "]}\n"
                              << "{\"frame\": 24, \"pointer\": \"up\"}\n";
        // Released at frame 24: the fade starts 0.5 s later and the level opens 2 s after that.
        const std::string cmd = std::string("\"") + GW_RUNNER + "\" --headless --dt 0.02 --frames 170 --platform " +
                                c.platform + " --data \"" + data + "\" --input \"" + script.string() + "\" --dump \"" +
                                dump.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const nlohmann::json d = nlohmann::json::parse(readFile(dump));
        EXPECT_EQ(d["scene"], c.level);
        size_t socialLines = 0;
        const std::string error = std::string(gw::Log::levelName(gw::LogLevel::Error)) + ":";
        for (const nlohmann::json& line : d["log"]) {
            socialLines += line.get<std::string>().find("social layer initialised") != std::string::npos;
            EXPECT_NE(line.get<std::string>().rfind(error, 0), 0u) << line;
        }
        EXPECT_EQ(socialLines, 1u);
    }
    fs::remove_all(dir);
}

}  // namespace
