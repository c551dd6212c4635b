// The two screens of the main menus: the encyclopedia (every tower, upgrade, spell and enemy kind,
// the enemies only once met) and the upgrade screen (rows bought by a tap with the stars won, a
// reset giving them back, all of it kept with the progress).
#include <gtest/gtest.h>

#include "level/progress.h"
#include "level/upgrades.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "scenes/Encyclopedia.h"
#include "scenes/Upgrades_Screen.h"
#include "tests/support/level.h"
#include "tests/support/test_scene.h"

namespace {

using Entry = Quorlin::Encyclopedia::Entry;

const Entry* entryOf(const std::vector<Entry>& all, const std::string& key) {
    for (const Entry& e : all)
        if (e.key == key) return &e;
    return nullptr;
}

TEST(Encyclopedia, ShowsEveryKindOfThingAndOnlyTheEnemiesMet) {
    support::TestScene scene;
    ASSERT_EQ(scene.load("test/level_core"), "");
    scene.step();
    gw::ObjectRef holder = scene.spawn("holder");
    auto& wave = support::addWave(scene, holder, "w", {{"enemy1", 1.0f, 10, "r"}});
    support::levelController(scene).createWave({holder, wave.object()}, 1);
    scene.advance(1.2f);  // a raider comes on the road: met from now on
    ASSERT_TRUE(scene.find("Enemy0"));

    ASSERT_EQ(scene.load("Encyclopedia"), "");
    scene.step();
    const std::vector<Entry> all = Quorlin::Encyclopedia::entries(scene.engine());
    for (const char* key : {"AT", "MT", "KT", "Fire", "Trap", "Life", "spell", "AT.range", "enemy1", "enemy2", "enemy3"})
        EXPECT_TRUE(entryOf(all, key)) << key;
    const Entry* raider = entryOf(all, "enemy1");
    const Entry* sorcerer = entryOf(all, "enemy2");
    ASSERT_TRUE(raider && sorcerer);
    EXPECT_TRUE(raider->known);
    EXPECT_EQ(raider->title, "Raider");
    EXPECT_NE(raider->body.find("Pays"), std::string::npos) << raider->body;
    EXPECT_FALSE(sorcerer->known);
    EXPECT_EQ(sorcerer->title, "?");
    EXPECT_EQ(sorcerer->body.find("rune"), std::string::npos) << "an enemy not met gives its card away";
    // The cards' numbers: the mage's and the archer's differ, the spell has its damage and circle.
    EXPECT_NE(entryOf(all, "AT")->body, entryOf(all, "MT")->body);
    EXPECT_NE(entryOf(all, "spell")->body.find("Damage 3"), std::string::npos) << entryOf(all, "spell")->body;
    EXPECT_NE(entryOf(all, "spell")->body.find("Range 1.4"), std::string::npos) << entryOf(all, "spell")->body;

    // On the screen: one button per entry; a tap on one shows its page.
    auto* book = scene.find("Encyclopedia")->getComponent<Quorlin::Encyclopedia>();
    EXPECT_EQ(book->made, int(all.size()));
    gw::ObjectRef raiderButton = scene.find("Entry_enemy1");
    ASSERT_TRUE(raiderButton);
    const gw::Vec3 p = raiderButton->transform.position();
    scene.click({p.x, p.y});
    scene.step(2);
    EXPECT_EQ(book->pageTitle->text, "Raider");
}

TEST(UpgradeScreen, ATapBuysWithTheStarsWonAndResetGivesThemBack) {
    support::TestScene scene;
    gw::Settings& s = scene.engine().settings();
    s.setInt("Progress.Level1.Stars", 2);
    s.setInt("Progress.Level1.veteran.Stars", 1);
    ASSERT_EQ(scene.load("Upgrades"), "");
    scene.step();
    auto* screen = scene.find("Upgrades")->getComponent<Quorlin::Upgrades_Screen>();
    EXPECT_EQ(screen->rows, int(Quorlin::upgrades::all(scene.engine()).size()));
    EXPECT_EQ(screen->starsLabel->text, "3 stars to spend (3 won)");
    auto tapRow = [&](const char* id) {
        const gw::Vec3 p = scene.find(std::string("Upgrade_") + id)->transform.position();
        scene.click({p.x, p.y});
        scene.step(2);
    };
    tapRow("AT.range");  // 2 stars
    EXPECT_TRUE(Quorlin::upgrades::bought(s, "AT.range"));
    EXPECT_EQ(screen->starsLabel->text, "1 stars to spend (3 won)");
    tapRow("AT.damage");  // 3 stars: too dear now
    EXPECT_FALSE(Quorlin::upgrades::bought(s, "AT.damage"));
    EXPECT_NE(screen->message->text.find("Not enough stars"), std::string::npos);
    const gw::Vec3 reset = scene.find("Reset")->transform.position();
    scene.click({reset.x, reset.y});
    scene.step(2);
    EXPECT_FALSE(Quorlin::upgrades::bought(s, "AT.range"));
    EXPECT_EQ(screen->starsLabel->text, "3 stars to spend (3 won)");
}

}  // namespace
