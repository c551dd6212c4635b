// --difficulty: a scripted run plays a level at the difficulty named, as a choice on the menu
// would; a name the data does not know is a bad command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/runner.h"

namespace {

namespace fs = std::filesystem;

class DifficultyOption : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::temp_directory_path() / ("gw-difficulty-" + std::to_string(::getpid()));
};

TEST_F(DifficultyOption, ChoosesTheRulesOfTheRunAndRejectsUnknownNames) {
    const struct {
        const char* name;
        const char* lives;
    } cases[] = {{"veteran", "10"}, {"casual", "30"}, {"normal", "20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dump = dir / (std::string(c.name) + ".json");
        ASSERT_EQ(support::runScene("Example_Scene", 3, dump, dir / ("pref-" + std::string(c.name)),
                                    std::string("--difficulty ") + c.name),
                  0);
        EXPECT_EQ(support::textAt(nlohmann::json::parse(support::readText(dump)), "HUD/Life"), c.lives);
    }
    EXPECT_EQ(support::runScene("Example_Scene", 3, dir / "bad.json", dir / "pref-bad", "--difficulty nightmare"), 64);
}

}  // namespace
