// Star upgrades: the table read from data (and refused when wrong, naming the key), bought with
// the stars won (never more than there are), kept across a restart, and all given back by a reset.
#include "level/upgrades.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "level/progress.h"
#include "platform/settings.h"
#include "tests/support/test_scene.h"

namespace fs = std::filesystem;
namespace upgrades = Quorlin::upgrades;
using nlohmann::json;

namespace {

// Feeds upgrade tables to the parser, then spends stars on them through a settings file. The Shop
// tests parse a small table of their own, win stars with recordWin or set them directly, spend
// them with buy, and read the effect back through bonus and starsFree. Opening the same file a
// second time shows what was really written rather than what one Settings object remembers. The
// entries built here use the id as the name too, since no check looks at the name.
json entry(const char* id, const char* forKind, const char* stat, int cost, double amount) {
    return {{"id", id}, {"for", forKind}, {"name", id}, {"text", "t"}, {"stat", stat}, {"cost", cost}, {"amount", amount}};
}

// Each file has a single fault, so the key in the message can only come from that fault. In
// "twice" both entries are good alone and are for different kinds: an id must be unique over the
// whole table, and the second use is the one blamed.
TEST(UpgradeTable, BadEntriesAreRefusedNamingTheKey) {
    json twice = {{"upgrades", {entry("a", "AT", "range", 1, 1), entry("a", "MT", "range", 1, 1)}}};
    const struct {
        json file;
        const char* key;
    } cases[] = {
        {json::object(), "upgrades"},
        {{{"upgrades", {entry("a", "XT", "range", 1, 1)}}}, "upgrades[0].for"},
        {{{"upgrades", {entry("a", "AT", "speed", 1, 1)}}}, "upgrades[0].stat"},
        {{{"upgrades", {entry("a", "AT", "range", 0, 1)}}}, "upgrades[0].cost"},
        {{{"upgrades", {entry("a", "AT", "range", 100, 1)}}}, "upgrades[0].cost"},
        {{{"upgrades", {entry("a", "AT", "range", 1, 1e6)}}}, "upgrades[0].amount"},
        {twice, "upgrades[1].id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.dump());
        std::vector<upgrades::Upgrade> t;
        std::string err;
        EXPECT_FALSE(upgrades::parse(c.file, t, err));
        // A search, not a comparison: the message may say more than the key, but must contain it.
        EXPECT_NE(err.find(c.key), std::string::npos) << err;
    }
}

TEST(UpgradeTable, TheGamesOwnTableLoads) {
    support::TestScene scene;
    const std::vector<upgrades::Upgrade> t = upgrades::all(scene.engine());
    EXPECT_FALSE(t.empty());
    // A set, so several upgrades for one kind count once, while a missing or an unexpected kind
    // fails the comparison.
    std::set<std::string> kinds;
    for (const auto& u : t) kinds.insert(u.forKind);
    EXPECT_EQ(kinds, (std::set<std::string>{"AT", "KT", "MT", "spell"}));  // every tower kind and the spell
}

class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps runs at the same time out of each other's settings.
        dir = fs::temp_directory_path() / ("gw-upgrades-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        std::string err;
        ASSERT_TRUE(upgrades::parse({{"upgrades",
                                      {entry("AT.range", "AT", "range", 2, 0.4), entry("AT.more", "AT", "range", 3, 0.1),
                                       entry("KT.price", "KT", "price", 1, -20)}}},
                                     table, err));
    }
    void TearDown() override { fs::remove_all(dir); }
    // Opens the same path anew on each call, which is how a test plays a restart.
    gw::Settings store() { return gw::Settings((dir / "settings.json").string()); }
    fs::path dir;
    std::vector<upgrades::Upgrade> table;
    const std::vector<std::string> ids{"casual", "normal", "veteran"};
};

TEST_F(Shop, StarsBuyUpgradesThatLastAndAResetGivesEveryStarBack) {
    {
        gw::Settings s = store();
        EXPECT_EQ(upgrades::bonus(s, table, "AT", "range"), 0.0f);  // nothing bought: the data's own numbers
        ASSERT_TRUE(Quorlin::progress::recordWin(s, 1, 2));             // 2 stars at Normal
        ASSERT_TRUE(Quorlin::progress::recordWin(s, 1, 1, "veteran"));  // and 1 at Veteran
        EXPECT_EQ(upgrades::starsWon(s, ids), 3);
        EXPECT_FALSE(upgrades::buy(s, table, ids, "nothing"));
        ASSERT_TRUE(upgrades::buy(s, table, ids, "AT.range"));
        EXPECT_FALSE(upgrades::buy(s, table, ids, "AT.range"));  // once only
        // AT.more costs 3, exactly the stars won, so this refusal shows that the 2 already spent
        // are taken off first.
        EXPECT_FALSE(upgrades::buy(s, table, ids, "AT.more"));   // 3 stars, 1 left
        EXPECT_EQ(upgrades::starsFree(s, table, ids), 1);
        ASSERT_TRUE(upgrades::buy(s, table, ids, "KT.price"));
        EXPECT_EQ(upgrades::starsFree(s, table, ids), 0);
    }
    gw::Settings s = store();  // a restart reads them back
    EXPECT_TRUE(upgrades::bought(s, "AT.range"));
    EXPECT_FLOAT_EQ(upgrades::bonus(s, table, "AT", "range"), 0.4f);
    EXPECT_FLOAT_EQ(upgrades::bonus(s, table, "KT", "price"), -20.0f);
    // The table has no entry for MT, which gives zero and not an error.
    EXPECT_EQ(upgrades::bonus(s, table, "MT", "range"), 0.0f);
    ASSERT_TRUE(upgrades::reset(s, table));
    // Reading from a new store, not from s, proves that the reset reached the file.
    gw::Settings after = store();
    EXPECT_EQ(upgrades::starsFree(after, table, ids), 3);
    EXPECT_EQ(upgrades::bonus(after, table, "AT", "range"), 0.0f);
    EXPECT_EQ(upgrades::bonus(after, table, "KT", "price"), 0.0f);
    EXPECT_EQ(Quorlin::progress::bestStars(after, 1), 2);  // the stars themselves stay won
}

TEST_F(Shop, ABuyThatCannotBeSavedIsNotKept) {
    fs::create_directories(dir / "settings.json");  // a folder where the file should be: saves fail
    gw::Settings s = store();
    // Three stars cover the cost of 2, so the refusal below comes from the failed save and not
    // from the price.
    s.setInt("Progress.Level1.Stars", 3);
    EXPECT_FALSE(upgrades::buy(s, table, ids, "AT.range"));
    // A failed save must leave no mark in memory either, or the upgrade would work until the next
    // restart.
    EXPECT_FALSE(upgrades::bought(s, "AT.range"));
}

}  // namespace
