// Star upgrades bought reach a level: the towers built there, their prices and the spell; with
// nothing bought every number is the data's own.
#include <gtest/gtest.h>

#include "level/Master_Instance.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "tests/support/test_scene.h"
#include "tower_ui/Spell_Button.h"
#include "towers/knights/KT_Controller.h"
#include "towers/knights/Knights_Controller.h"
#include "towers/spell/Fire_Rain.h"

namespace {

// The values read from one run of a level, so that a run with upgrades can be compared with one
// without.
struct Numbers {
    float atRange = 0, mtRange = 0, rainRadius = 0, cooldown = 0;
    int atPrice = 0, mtPrice = 0, ktPrice = 0;
};

// Builds the tower from its template and lets one step pass, so its set-up has run before the
// radius is read. Returns -1 if no direct child is named "zone".
float zone(support::TestScene& scene, const char* tpl) {
    gw::ObjectRef t = scene.instantiate(tpl, {0, 0, 0});
    scene.step();
    for (gw::GameObject* ch : t->transform.children())
        if (ch->name() == "zone") return ch->getComponent<gw::CircleCollider2D>()->radius;
    return -1;
}

// Plays one level with the given upgrades marked as bought and reads its numbers. The nine stars
// are the same in every run, so two runs differ only in the ids passed in. Settings are written
// before the load, so the level and what is built in it start with them.
Numbers inALevel(const std::vector<const char*>& bought) {
    support::TestScene scene;
    gw::Settings& s = scene.engine().settings();
    s.setInt("Progress.Level1.Stars", 3);
    s.setInt("Progress.Level2.Stars", 3);
    s.setInt("Progress.Level3.Stars", 3);
    for (const char* id : bought) s.setBool(std::string("Upgrades.") + id, true);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which doesn't compile in a
    // function that returns Numbers.
    EXPECT_EQ(scene.load("test/towers_field"), "");
    scene.step();
    Numbers n;
    n.atRange = zone(scene, "AT/AT0");
    n.mtRange = zone(scene, "MT/MT0");
    const auto* level = scene.find("Instance_Point")->getComponent<Quorlin::Master_Instance>();
    n.atPrice = level->AT_price;
    n.mtPrice = level->MT_price;
    n.ktPrice = level->KT_price;
    gw::ObjectRef rain = scene.instantiate("Spell/FireRain", {0, 5, 0});
    gw::ObjectRef button = scene.instantiate("Spell/SpellButton", {0, -4, 0});
    // One step for the set-up of both objects before their radius and cooldown are read.
    scene.step();
    n.rainRadius = rain->getComponent<Quorlin::Fire_Rain>()->radius;
    n.cooldown = button->getComponent<Quorlin::Spell_Button>()->cooldown;
    return n;
}

TEST(UpgradesApplied, BoughtOnesChangeTheirNumbersOnlyAndNoneChangeNothing) {
    const Numbers plain = inALevel({});
    EXPECT_FLOAT_EQ(plain.atRange, 2.3f);  // the templates' own
    EXPECT_EQ(plain.atPrice, 110);
    EXPECT_EQ(plain.mtPrice, 120);
    EXPECT_EQ(plain.ktPrice, 100);
    // One upgrade for each of four numbers: the AT range goes from 2.3 to 2.7 and the MT price
    // from 120 to 100. The numbers left out, such as the KT price, must equal the plain run's,
    // which shows that no upgrade spills over.
    const Numbers up = inALevel({"AT.range", "MT.price", "spell.cooldown", "spell.radius"});
    EXPECT_FLOAT_EQ(up.atRange, plain.atRange + 0.4f);
    EXPECT_FLOAT_EQ(up.mtRange, plain.mtRange);  // another kind's range is not touched
    EXPECT_EQ(up.mtPrice, plain.mtPrice - 20);
    EXPECT_EQ(up.atPrice, plain.atPrice);
    EXPECT_EQ(up.ktPrice, plain.ktPrice);
    EXPECT_FLOAT_EQ(up.cooldown, plain.cooldown - 10.0f);
    EXPECT_FLOAT_EQ(up.rainRadius, plain.rainRadius + 0.4f);
}

TEST(UpgradesApplied, KnightsOfATowerBuiltAfterABuyTakeMoreBlows) {
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought);
        support::TestScene scene;
        // Set before the load, and the tower is built later still, so its knights come out with
        // the upgrade in force.
        if (bought) scene.engine().settings().setBool("Upgrades.KT.life", true);
        ASSERT_EQ(scene.load("test/towers_field"), "");
        scene.step();
        gw::ObjectRef kt = scene.instantiate("KT/KT0", {4, 1, 0});
        kt->setName("KT0");
        scene.advance(8.0f);  // the knights come out
        const auto* tower = kt->getComponent<Quorlin::KT_Controller>();
        int knights = 0;
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (auto* k = o ? o->getComponent<Quorlin::Knights_Controller>() : nullptr) {
                ++knights;
                // Measured against the tower's own life field, so the test holds whatever life the
                // template gives: equal without the upgrade, 6 more with it.
                EXPECT_EQ(k->life, tower->life + (bought ? 6 : 0));
            }
        // With no knight found, the loop would have compared nothing and the test would pass
        // emptily.
        EXPECT_GT(knights, 0);
    }
}

}  // namespace
