// The campaign record: stars by lives kept, the best stars kept, levels opened one after another,
// and all of it surviving a new engine on the same per-user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "level/progress.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace fs = std::filesystem;
namespace progress = Quorlin::progress;

namespace {

TEST(Stars, FollowTheLivesKeptScaledByTheStartingLives) {
    struct Case {
        int left, start, stars;
    } cases[] = {
        {20, 20, 3}, {18, 20, 3}, {17, 20, 2}, {10, 20, 2}, {9, 20, 1}, {1, 20, 1},  // the 20-lives rule
        {10, 10, 3}, {9, 10, 3},  {8, 10, 2},  {5, 10, 2},  {4, 10, 1},              // half the lives: 9 and 5
        {27, 30, 3}, {26, 30, 2}, {15, 30, 2}, {14, 30, 1},                          // 30 lives: 27 and 15
        {1, 1, 3},                                                                   // a one-life level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " of " + std::to_string(c.start));
        EXPECT_EQ(progress::starsFor(c.left, c.start), c.stars);
    }
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gw-progress-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    gw::Settings store() { return gw::Settings((dir / "settings.json").string()); }
    fs::path dir;
};

TEST_F(Progress, LevelsOpenOneAfterAnotherAndTheBestStarsStay) {
    {
        gw::Settings s = store();
        EXPECT_TRUE(progress::unlocked(s, 1));
        EXPECT_FALSE(progress::unlocked(s, 2));
        EXPECT_FALSE(progress::unlocked(s, 3));
        EXPECT_EQ(progress::bestStars(s, 1), 0);
        ASSERT_TRUE(progress::recordWin(s, 1, 3));
        ASSERT_TRUE(progress::recordWin(s, 1, 1));  // a worse win later keeps the 3 stars
        EXPECT_TRUE(progress::unlocked(s, 2));
        EXPECT_FALSE(progress::unlocked(s, 3));
    }
    gw::Settings again = store();  // a new run of the program reads the file back
    EXPECT_EQ(progress::bestStars(again, 1), 3);
    EXPECT_TRUE(progress::unlocked(again, 2));
    EXPECT_EQ(progress::bestStars(again, 2), 0);
    ASSERT_TRUE(progress::recordWin(again, 2, 2));
    EXPECT_TRUE(progress::unlocked(again, 3));
    EXPECT_FALSE(progress::unlocked(again, 4));
    for (int level = 3; level <= 6; ++level) {
        EXPECT_TRUE(progress::unlocked(again, level)) << level;
        ASSERT_TRUE(progress::recordWin(again, level, 1));
    }
    EXPECT_EQ(progress::bestStars(store(), 6), 1);
    EXPECT_FALSE(progress::unlocked(again, 7));  // no level after the last
    EXPECT_FALSE(progress::recordWin(again, 7, 3));
    EXPECT_FALSE(again.has("Progress.Level7.Unlocked"));
}

// A file from before the unlock flags (or edited by hand) that has level 1's stars opens level 2.
TEST_F(Progress, StarsOfTheLevelBeforeOpenALevelWithoutItsFlag) {
    gw::Settings s = store();
    s.setInt("Progress.Level1.Stars", 2);
    EXPECT_FALSE(s.has("Progress.Level2.Unlocked"));
    EXPECT_TRUE(progress::unlocked(s, 2));
    EXPECT_FALSE(progress::unlocked(s, 3));
}

TEST_F(Progress, ValuesThatAreNotStarsCountAsNone) {
    std::ofstream(dir / "settings.json") << R"({"Progress.Level1.Stars": "lots", "Progress.Level2.Stars": 9,
                                              "Progress.Level3.Stars": -2})";
    gw::Settings s = store();
    EXPECT_EQ(progress::bestStars(s, 1), 0);
    EXPECT_EQ(progress::bestStars(s, 2), 3);
    EXPECT_EQ(progress::bestStars(s, 3), 0);
}

TEST_F(Progress, ADamagedFileIsKeptAsideAndTheCampaignStartsOver) {
    std::ofstream(dir / "settings.json") << R"({"Progress.Level1.Stars": 3, "Progress.Lev)";
    gw::Settings s = store();
    EXPECT_FALSE(progress::unlocked(s, 2));
    EXPECT_FALSE(s.damagedCopy().empty());
    EXPECT_TRUE(fs::exists(s.damagedCopy()));
    ASSERT_TRUE(progress::recordWin(s, 1, 2));
    EXPECT_EQ(progress::bestStars(store(), 1), 2);
}

// Each difficulty keeps its own stars and best result; Normal keeps the key older files have.
TEST_F(Progress, StarsAndBestResultsArePerDifficulty) {
    {
        gw::Settings s = store();
        ASSERT_TRUE(progress::recordWin(s, 1, 2, "normal", {14, 120.4f}));
        ASSERT_TRUE(progress::recordWin(s, 1, 1, "veteran", {3, 150.0f}));
        ASSERT_TRUE(progress::recordWin(s, 1, 3, "veteran", {9, 170.0f}));   // more lives: the new best
        ASSERT_TRUE(progress::recordWin(s, 1, 3, "veteran", {9, 180.0f}));   // as many, slower: kept out
        ASSERT_TRUE(progress::recordWin(s, 2, 1, "casual", {2, 99.0f}));
    }
    gw::Settings s = store();
    EXPECT_EQ(s.getInt("Progress.Level1.Stars"), 2);  // Normal's stars where they always were
    EXPECT_EQ(progress::bestStars(s, 1, "normal"), 2);
    EXPECT_EQ(progress::bestStars(s, 1, "veteran"), 3);
    EXPECT_EQ(progress::bestStars(s, 1, "casual"), 0);
    EXPECT_EQ(progress::bestStars(s, 2), 0);  // a Casual win gives Normal nothing...
    EXPECT_TRUE(progress::unlocked(s, 3));    // ...but opens the next level all the same
    const progress::Result normal = progress::bestResult(s, 1, "normal");
    EXPECT_EQ(normal.lives, 14);
    EXPECT_EQ(normal.seconds, 120.0f);  // kept in whole seconds
    const progress::Result veteran = progress::bestResult(s, 1, "veteran");
    EXPECT_EQ(veteran.lives, 9);
    EXPECT_EQ(veteran.seconds, 170.0f);
    EXPECT_EQ(progress::bestResult(s, 2, "normal").lives, -1);  // never won there
}

TEST(BestResult, MoreLivesFirstThenTheQuickerWin) {
    const progress::Result none{};
    EXPECT_TRUE(progress::better({1, 500}, none));
    EXPECT_FALSE(progress::better(none, {1, 500}));
    EXPECT_TRUE(progress::better({5, 500}, {4, 10}));
    EXPECT_TRUE(progress::better({5, 90}, {5, 100}));
    EXPECT_FALSE(progress::better({5, 100}, {5, 100}));
}

TEST_F(Progress, EnemiesMetAreKeptOnceAndSurviveARestart) {
    {
        gw::Settings s = store();
        EXPECT_FALSE(progress::met(s, "enemy2"));
        ASSERT_TRUE(progress::markMet(s, "enemy2"));
    }
    gw::Settings s = store();
    EXPECT_TRUE(progress::met(s, "enemy2"));
    EXPECT_FALSE(progress::met(s, "enemy1"));
}

TEST(LevelScenes, ByNumberAndPlatform) {
    EXPECT_EQ(progress::sceneOf(1, gw::Platform::Desktop), "Example_Scene");
    EXPECT_EQ(progress::sceneOf(2, gw::Platform::Desktop), "Example_Scene2");
    EXPECT_EQ(progress::sceneOf(3, gw::Platform::Editor), "Example_Scene3");
    EXPECT_EQ(progress::sceneOf(1, gw::Platform::Android), "Phone_Example_Scene");
    EXPECT_EQ(progress::sceneOf(3, gw::Platform::Android), "Phone_Example_Scene3");
    EXPECT_EQ(progress::sceneOf(6, gw::Platform::Desktop), "Example_Scene6");
    EXPECT_EQ(progress::sceneOf(6, gw::Platform::Android), "Phone_Example_Scene6");
    EXPECT_EQ(progress::sceneOf(0, gw::Platform::Desktop), "");
    EXPECT_EQ(progress::sceneOf(7, gw::Platform::Desktop), "");
}

}  // namespace
