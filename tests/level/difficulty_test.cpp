// Difficulties: the rules read from data (and refused when wrong, naming the key), and a level
// started at each difficulty of the data: its lives, coins and enemies scaled as the rules say,
// Normal leaving every number as it is.
#include "level/difficulty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "level/Master_Instance.h"
#include "platform/settings.h"
#include "tests/support/level.h"

namespace {

namespace difficulty = Quorlin::difficulty;
using nlohmann::json;

// Each case breaks one rule, and the error text must contain the given key, with list entries
// counted from 0. Most cases put a sound "normal" entry first, so the fault sits at index 1 and
// the absence of "normal" can't be the reason for the refusal. A "normal" entry with a factor of
// its own (enemySpeed 1.2) is refused too.
TEST(DifficultyRules, BadFilesAreRefusedNamingTheKey) {
    const json normal = {{"id", "normal"}, {"name", "Normal"}};
    const struct {
        json file;
        const char* key;
    } cases[] = {
        {json::object(), "difficulties"},
        {{{"difficulties", json::array({json{{"name", "X"}}})}}, "difficulties[0].id"},
        {{{"difficulties", {normal, {{"id", "hard"}, {"name", "Hard"}, {"lives", 0}}}}}, "difficulties[1].lives"},
        {{{"difficulties", {normal, {{"id", "hard"}, {"name", "Hard"}, {"enemyLife", "lots"}}}}},
         "difficulties[1].enemyLife"},
        {{{"difficulties", {normal, {{"id", "hard"}, {"name", "Hard"}, {"money", 11}}}}}, "difficulties[1].money"},
        {{{"difficulties", {normal, {{"id", "normal"}, {"name", "Again"}}}}}, "difficulties[1].id"},
        {{{"difficulties", {{{"id", "normal"}, {"name", "Normal"}, {"enemySpeed", 1.2}}}}}, "difficulties[0]"},
        {{{"difficulties", {{{"id", "easy"}, {"name", "Easy"}}}}}, "no \"normal\""},
    };
    // The rules and the error text are fresh for each case, so a message left by an earlier one
    // can't satisfy the search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.dump());
        std::vector<difficulty::Rules> rules;
        std::string err;
        EXPECT_FALSE(difficulty::parse(c.file, rules, err));
        EXPECT_NE(err.find(c.key), std::string::npos) << err;
    }
    std::vector<difficulty::Rules> rules;
    std::string err;
    // A fraction is a valid factor: lives 0.5 is accepted here, while 0 was refused above.
    ASSERT_TRUE(difficulty::parse({{"difficulties", {normal, {{"id", "hard"}, {"name", "Hard"}, {"lives", 0.5}}}}},
                                  rules, err))
        << err;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].lives, 0.5f);
    EXPECT_EQ(rules[1].money, 1.0f);  // missing: the level's own number
}

// Whole numbers are rounded to the nearest and kept at 1 or more. The float overload does neither:
// 0.72 stays 0.72, where rounding would make it 1.
TEST(DifficultyRules, ScalingRoundsAndNeverLeavesLessThanOne) {
    EXPECT_EQ(difficulty::scaled(20, 1.0f), 20);
    EXPECT_EQ(difficulty::scaled(20, 0.5f), 10);
    EXPECT_EQ(difficulty::scaled(3, 0.5f), 2);   // 1.5 rounds up
    EXPECT_EQ(difficulty::scaled(1, 0.1f), 1);   // never below 1
    EXPECT_EQ(difficulty::scaled(5, 1.35f), 7);  // 6.75
    EXPECT_EQ(difficulty::scaled(0.72f, 1.0f), 0.72f);
}

// The level fixture (3 lives, 240 coins) started at every difficulty of the game's data.
TEST(DifficultyInALevel, LivesCoinsAndEnemiesFollowTheRulesOfTheData) {
    // This scene serves only to read the list of difficulties; each one is then played in a scene
    // of its own, so labels, settings and the running enemy numbers start afresh and the first
    // enemy is "Enemy0" each time.
    support::TestScene probe;
    const std::vector<difficulty::Rules> all = difficulty::all(probe.engine());
    ASSERT_GE(all.size(), 3u);
    bool sawHarder = false;
    for (const difficulty::Rules& r : all) {
        SCOPED_TRACE(r.id);
        support::TestScene scene;
        // The choice has to be in the settings before the level is loaded and takes its first
        // step, since the labels are read right after that step.
        difficulty::choose(scene.engine().settings(), r.id);
        ASSERT_EQ(scene.load("test/level_core"), "");
        scene.step();
        // Same rounding as the rules: 3 lives at a factor of 0.5 give 1.5, so "2". The 1L matches
        // the long that lround returns, which std::max needs to deduce one type.
        EXPECT_EQ(support::label(scene, "Life"), std::to_string(std::max(1L, std::lround(3 * r.lives))));
        EXPECT_EQ(support::label(scene, "Money"), std::to_string(std::max(1L, std::lround(240 * r.money))));
        gw::ObjectRef holder = scene.spawn("holder");
        auto& wave = support::addWave(scene, holder, "w", {{"enemy1", 1.0f, 10, "r"}});
        // The list's first element is the holder, so wave number 1 is the element at index 1. Its
        // enemy comes out about 1 s later, hence the 1.1 s below.
        support::levelController(scene).createWave({holder, wave.object()}, 1);
        scene.advance(1.1f);
        gw::ObjectRef e = scene.find("Enemy0");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->getComponent<Quorlin::Enemies_Controller>()->life, std::max(1L, std::lround(10 * r.enemyLife)));
        EXPECT_FLOAT_EQ(e->getComponent<Quorlin::PathFollower>()->speed, 1.0f * r.enemySpeed);
        // The checks above use the factors from the data, so they would hold for any factor; these
        // literal numbers pin Normal to the fixture's own values.
        if (r.id == difficulty::kNormal) {
            EXPECT_EQ(support::label(scene, "Life"), "3");
            EXPECT_EQ(e->getComponent<Quorlin::Enemies_Controller>()->life, 10);
        }
        sawHarder = sawHarder || r.enemyLife > 1.0f;
    }
    EXPECT_TRUE(sawHarder) << "no difficulty of the data makes enemies tougher";
}

TEST(DifficultyInALevel, AnUnknownChoiceInTheSettingsPlaysNormal) {
    support::TestScene scene;
    // Written straight into the settings, as an id that the data doesn't list. It must fall back
    // to Normal both when asked for directly and in a started level.
    scene.engine().settings().setString(difficulty::kChosenKey, "nightmare");
    EXPECT_EQ(difficulty::current(scene.engine()).id, "normal");
    ASSERT_EQ(scene.load("test/level_core"), "");
    scene.step();
    EXPECT_EQ(support::label(scene, "Life"), "3");
}

}  // namespace
