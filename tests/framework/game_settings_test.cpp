/*
 * Checks the build settings, a process-wide instance that takes an environment name and build
 * number from a JSON asset, or defaults without one. A test writes the asset, then run() drops the
 * cached instance and starts an engine on the same two folders, as a new start of the program
 * would. The user folder outlives the engine, which is how an overridden name reaches the next
 * run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "framework/GameSettings.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using BrelFramework::GameSettings;

namespace {

// A data folder (optionally with a settings asset) and a per-user folder that outlives one engine.
class BuildSettings : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("gw-settings-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "data" / "resources");
        fs::create_directories(root / "user");
        // Reset before and after each test, so that settings cached by another test in the same
        // process neither leak in nor out.
        GameSettings::ResetInstance();
        gw::Log::clear();
    }
    void TearDown() override {
        GameSettings::ResetInstance();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Write the asset before the first query on the returned engine: the instance is cached from
    // then on, and a later change to the file would not show.
    std::unique_ptr<gw::Engine> run() {
        GameSettings::ResetInstance();  // a new run of the program
        gw::EngineConfig cfg;
        cfg.dataDir = (root / "data").string();
        cfg.persistentDir = (root / "user").string();
        return std::make_unique<gw::Engine>(cfg);
    }
    void asset(const std::string& json) { std::ofstream(root / "data" / "resources" / "GameSettings.json") << json; }
    fs::path root;
};

TEST_F(BuildSettings, WithoutAnAssetTheDefaultsApplyAndOneWarningIsLogged) {
    auto engine = run();
    EXPECT_FALSE(GameSettings::IsRelease(*engine));
    EXPECT_FALSE(GameSettings::IsBeta(*engine));
    EXPECT_TRUE(GameSettings::RecordLaunchTimeEnabled(*engine));
    const std::string full = GameSettings::GetFullVersion(*engine);
    EXPECT_EQ(full, GameSettings::GetVersion() + ".0");
    // Several queries ran above, yet the missing asset may be reported once only; each matching
    // line adds 1 to the sum.
    size_t warnings = 0;
    for (const auto& line : gw::Log::lines()) warnings += line.text == "No GameSettings.";
    EXPECT_EQ(warnings, 1u);
}

TEST_F(BuildSettings, AssetValuesAndCaseSensitiveNames) {
    struct Case {
        const char* name;
        bool release, beta;
    } cases[] = {{"Release", true, false}, {"Beta", false, true}, {"release", false, false}, {"Test", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the file again truncates it, and run() then drops the values cached for the
        // previous name.
        asset(std::string(R"({"_environmentName": ")") + c.name + R"(", "_buildNumber": 34})");
        auto engine = run();
        EXPECT_EQ(GameSettings::IsRelease(*engine), c.release);
        EXPECT_EQ(GameSettings::IsBeta(*engine), c.beta);
        EXPECT_EQ(GameSettings::IsReleaseOrBeta(*engine), c.release || c.beta);
        EXPECT_EQ(GameSettings::RecordLaunchTimeEnabled(*engine), !c.release && !c.beta);
        EXPECT_EQ(GameSettings::GetFullVersion(*engine), GameSettings::GetVersion() + ".34");
    }
}

TEST_F(BuildSettings, AnOverrideWinsOverTheAssetInThisAndLaterRuns) {
    asset(R"({"_environmentName": "Release", "_buildNumber": 7})");
    {
        auto engine = run();
        EXPECT_TRUE(GameSettings::IsRelease(*engine));
        GameSettings::Instance(*engine).setEnvironmentName(*engine, "Beta");
        EXPECT_TRUE(GameSettings::IsBeta(*engine));
    }
    auto later = run();
    EXPECT_TRUE(GameSettings::IsBeta(*later));
    EXPECT_FALSE(GameSettings::IsRelease(*later));
    // The override covers the name alone, so the build number still comes from the asset.
    EXPECT_EQ(GameSettings::Instance(*later).GetBuildNumber(), 7);

    GameSettings::Instance(*later).SetBuildParamsInEditor(*later, "Develop", 12);
    EXPECT_EQ(GameSettings::Instance(*later).environmentName(*later), "Develop");
    EXPECT_EQ(GameSettings::Instance(*later).GetBuildNumber(), 12);
}

TEST_F(BuildSettings, ADamagedAssetIsLoggedAndTheDefaultsApply) {
    // Both values have the wrong type. Each falls back to its default, and the log has to name the
    // bad key.
    asset(R"({"_environmentName": 5, "_buildNumber": "x"})");
    auto engine = run();
    EXPECT_EQ(GameSettings::Instance(*engine).environmentName(*engine), "Test");
    EXPECT_EQ(GameSettings::Instance(*engine).GetBuildNumber(), 0);
    EXPECT_TRUE(gw::Log::contains("_environmentName"));
}

}  // namespace
