// The level controller: money in the label, prices, roads, and the creation of a wave's
// enemies one second apart, also from broken wave data.
#include "level/Master_Instance.h"

#include <gtest/gtest.h>

#include "core/label_int.h"
#include "level/label_check.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "platform/data_check.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "tests/support/level.h"

namespace {

using support::label;
using support::WaveEntry;

class LevelController : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(scene.load("test/level_core"), "");
        holder = scene.spawn("holder");
        scene.step();  // set-up: the starting money is added
    }
    Quorlin::Master_Instance& level() { return support::levelController(scene); }
    std::vector<gw::ObjectRef> waveList(std::initializer_list<std::vector<WaveEntry>> waves) {
        std::vector<gw::ObjectRef> list{holder};
        int i = 0;
        for (const auto& entries : waves)
            list.push_back(support::addWave(scene, holder, "w" + std::to_string(++i), entries).object());
        return list;
    }

    support::TestScene scene;
    gw::ObjectRef holder;
};

TEST_F(LevelController, MoneyLivesOnlyInTheLabel) {
    EXPECT_EQ(label(scene, "Money"), "240");  // "0" in the scene plus startWithMoney
    level().removeMoney(300);
    EXPECT_EQ(label(scene, "Money"), "-60");
    EXPECT_EQ(level().countMoney(), -60);
    support::setLabel(scene, "Money", "15");  // whatever writes the label changes the money
    level().addMoney(20);
    EXPECT_EQ(label(scene, "Money"), "35");
}

TEST_F(LevelController, MoneyLabelThatIsNotANumberIsLoggedAndLeftAsItIs) {
    for (const char* text : {"", "12 coins", "9999999999", "--3"}) {
        SCOPED_TRACE(text);
        support::setLabel(scene, "Money", text);
        gw::Log::clear();
        level().addMoney(10);
        level().removeMoney(10);
        EXPECT_EQ(level().countMoney(), 0);
        EXPECT_EQ(label(scene, "Money"), text);
        EXPECT_TRUE(gw::Log::contains("\"Money\""));
    }
}

TEST_F(LevelController, PriceByObjectName) {
    const struct {
        const char* name;
        int price;
    } cases[] = {{"KT", 100},    {"KT0", 100},     {"AT", 110},  {"AT0", 110},    {"MT", 120},
                 {"MT0", 120},   {"Damage", 40},   {"Life", 70}, {"MTFire", 120}, {"Fire", 110},
                 {"Ratio", 100}, {"Accuracy", 70}, {"AT1", 0},   {"at0", 0},      {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(level().getPrice(scene.spawn(c.name)), c.price);
    }
    level().AT_price = 5;
    EXPECT_EQ(level().getPrice(scene.spawn("AT0")), 5);
}

TEST_F(LevelController, RoadStopsAtTheFirstMissingNumberThenTakesTheEnd) {
    const std::vector<gw::ObjectRef> path = level().GeneratePath("r");
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0]->name(), "r0");
    EXPECT_EQ(path[1]->name(), "r1");
    EXPECT_EQ(path[2]->name(), "rEnd");  // r3 is never reached
    EXPECT_FALSE(level().GeneratePath("nowhere").back());
}

// Three enemies about 1, 2 and 3 s after the start, named on across waves, each given its
// type, road, speed and life before its own set-up.
TEST_F(LevelController, WaveCreatesItsEnemiesOneSecondApartWithRunningNames) {
    auto list = waveList(
        {{{"enemy1", 1.5f, 7, "r"}, {"enemy2", 2.0f, 9, "s"}, {"enemy1", 1.0f, 4, "r"}}, {{"enemy3", 0.5f, 30, "s"}}});
    level().createWave(list, 1);
    scene.advance(0.9f);
    EXPECT_FALSE(scene.find("Enemy0"));
    scene.advance(0.2f);
    ASSERT_TRUE(scene.find("Enemy0"));
    EXPECT_FALSE(scene.find("Enemy1"));
    scene.advance(1.0f);
    gw::ObjectRef e1 = scene.find("Enemy1");
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->transform.parent(), scene.find("Instance_Point").get());
    EXPECT_TRUE(e1->compareTag("Respawn"));
    EXPECT_EQ(e1->getComponent<Quorlin::Enemies_Controller>()->type, "enemy2");
    EXPECT_EQ(e1->getComponent<Quorlin::Enemies_Controller>()->life, 9);
    const auto* follower = e1->getComponent<Quorlin::PathFollower>();
    EXPECT_EQ(follower->speed, 2.0f);
    ASSERT_EQ(follower->path.size(), 2u);
    EXPECT_EQ(follower->path[0]->name(), "s0");
    scene.advance(1.0f);
    ASSERT_TRUE(scene.find("Enemy2"));
    EXPECT_FALSE(level().wavePlaying);

    level().createWave(list, 2);
    scene.advance(1.1f);
    ASSERT_TRUE(scene.find("Enemy3"));
    EXPECT_EQ(scene.find("Enemy3")->getComponent<Quorlin::Enemies_Controller>()->type, "enemy3");
}

TEST_F(LevelController, EnemyStartsOnItsFirstWaypointWithTheLifeItWasGiven) {
    auto list = waveList({{{"enemy1", 0.0f, 20, "r"}}});
    scene.find("r0")->transform.setPosition({-1, 2, 0.5f});
    level().createWave(list, 1);
    scene.advance(1.1f);
    gw::ObjectRef e = scene.find("Enemy0");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->transform.position(), gw::Vec3(-1, 2, 0.5f));  // speed 0: it stays there
    // The life bar's share per point comes from the given life: 20 hits of 1 leave it alive.
    auto* enemy = e->getComponent<Quorlin::Enemies_Controller>();
    for (int i = 0; i < 20; ++i) enemy->reduceLife(1);
    scene.step();
    EXPECT_TRUE(scene.find("Enemy0"));
}

// A new wave drops what is left of the old one; the creation already scheduled makes the
// new wave's first enemy.
TEST_F(LevelController, CreateWaveDuringAWaveDropsTheRestOfTheOldOne) {
    auto list = waveList({{{"enemy1", 0, 5, "r"}, {"enemy1", 0, 5, "r"}, {"enemy1", 0, 5, "r"}},
                          {{"enemy2", 0, 5, "s"}, {"enemy2", 0, 5, "s"}}});
    level().createWave(list, 1);
    scene.advance(1.5f);  // Enemy0 (enemy1) is out, the next creation is scheduled
    level().createWave(list, 2);
    scene.advance(4.0f);
    int enemy1 = 0, enemy2 = 0;
    for (gw::ObjectRef e : scene.engine().findGameObjectsWithTag("Respawn"))
        (e->getComponent<Quorlin::Enemies_Controller>()->type == "enemy1" ? enemy1 : enemy2)++;
    EXPECT_EQ(enemy1, 1);
    EXPECT_EQ(enemy2, 2);
    ASSERT_TRUE(scene.find("Enemy1"));
    EXPECT_EQ(scene.find("Enemy1")->getComponent<Quorlin::Enemies_Controller>()->type, "enemy2");
    EXPECT_EQ(level().waveCount, 0);
}

// Wave data a player can type in the editor: each bad entry logs one line naming the wave and
// the entry, is skipped, and the rest of the wave comes out with unbroken names.
TEST_F(LevelController, BadWaveEntriesAreSkippedAndTheWaveGoesOn) {
    auto list = waveList({{{"enemy1", 0, 5, "r"},
                           {"goblin", 0, 5, "r"},
                           {"enemy1", 0, 5, "no_road"},
                           {"StopTime", 0, 5, "r"},
                           {"enemy2", 0, 5, "s"}}});
    auto* w = list[1]->getComponent<Quorlin::waves>();
    w->enemyList.push_back("enemy1");  // no speed, life or road for this one
    gw::Log::clear();
    level().createWave(list, 1);
    scene.advance(6.5f);
    EXPECT_EQ(level().waveCount, 0);
    EXPECT_FALSE(level().wavePlaying);
    EXPECT_TRUE(scene.find("Enemy0"));
    ASSERT_TRUE(scene.find("Enemy1"));
    EXPECT_EQ(scene.find("Enemy1")->getComponent<Quorlin::Enemies_Controller>()->type, "enemy2");
    EXPECT_FALSE(scene.find("Enemy2"));
    EXPECT_EQ(scene.engine().countWithTag("Respawn"), 2u);
    for (const char* what :
         {"enemy 1: there is no template \"Enemies/goblin\"", "enemy 2: the road \"no_road\" has no end point",
          "enemy 3: the template \"Enemies/StopTime\" lacks a PathFollower",
          "enemy 5: its speed, life or path entry is missing"}) {
        EXPECT_TRUE(gw::Log::contains(what)) << what;
    }
}

TEST_F(LevelController, EscapeOrAPressElsewhereClosesTheInterfaceUntilTheLevelIsFinished) {
    scene.spawn("Interface");
    scene.keyDown("Escape");
    scene.step(2);
    EXPECT_FALSE(scene.find("Interface"));
    scene.keyUp("Escape");

    scene.spawn("Interface");
    gw::ObjectRef hand = scene.spawn("hand");  // a cursor keeps a press from closing it
    scene.click({5, 5});
    EXPECT_TRUE(scene.find("Interface"));
    scene.destroy(hand);
    scene.step();
    scene.click({5, 5});
    EXPECT_FALSE(scene.find("Interface"));

    level().Finish = true;
    scene.spawn("Interface");
    scene.keyDown("Escape");
    scene.step(2);
    scene.click({5, 5});
    EXPECT_TRUE(scene.find("Interface"));
}

TEST(LevelLabels, DataCheckNamesALabelThatIsNotANumber) {
    support::TestScene scene;
    std::vector<gw::GameObject*> roots;
    std::vector<std::string> errors;
    ASSERT_TRUE(gw::Loader(scene.engine()).buildScene("test/bad_labels", roots, errors));
    Quorlin::checkLevelLabels("scenes/test/bad_labels.json", roots, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Money: Text.text: \"lots\""), std::string::npos) << errors[0];
    for (gw::GameObject* r : roots) scene.engine().discard(r);
}

TEST(LevelLabels, ParseAcceptsSignedIntegersOnly) {
    EXPECT_EQ(Quorlin::parseLabelInt("240"), 240);
    EXPECT_EQ(Quorlin::parseLabelInt("-60"), -60);
    EXPECT_EQ(Quorlin::parseLabelInt(" 7 "), 7);
    for (const char* bad : {"", "1.5", "3 lives", "2147483648", "-"}) EXPECT_FALSE(Quorlin::parseLabelInt(bad)) << bad;
}

}  // namespace
