// The towers' interfaces: opening and switching, the upgrade and sell buttons of archer and
// mage towers, the spent placeholder, the trap button and its cursor.
#include <gtest/gtest.h>

#include "core/master.h"
#include "tower_ui/Buttons_Clicked.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Bullet.h"
#include "towers/ranged/MT_Controller.h"

namespace {

using towers_test::tap;

// Where the buttons of a tower's interface stand, from the tower's feet (data/resources/Interface/AT0.json).
const gw::Vec2 kClick{0, 0.85f}, kLeft{-1.0f, 1.55f}, kTop{0, 2.1f}, kRight{1.0f, 1.55f}, kSell{0, -0.3f};

// Drives a level's towers by pointer alone: open() presses a tower, use() presses it and then one
// of its buttons, and the static helpers read back what the player would see. The button offsets
// are shared by both kinds of tower but mean different things: left is "Fire" on an archer and
// "MTFire" on a mage, top is "Ratio" or "Ice", right is "Accuracy" or "Trap".
class TowerInterface : public towers_test::Field {
protected:
    void open(gw::ObjectRef t) { tap(scene, feet(t) + kClick); }
    // Opens the interface anew on each call, because a purchase closes it. The tower's own
    // interface must be closed beforehand, and the helper checks nothing itself: a greyed or spent
    // button just closes the interface, so callers compare the money or the tower's fields. After
    // kSell the reference reads false and must not be passed in again.
    void use(gw::ObjectRef t, gw::Vec2 button) {
        const gw::Vec2 at = feet(t) + button;
        open(t);
        tap(scene, at);
    }
    static gw::Vec2 feet(gw::ObjectRef t) { return t->transform.position().xy(); }
    static bool rangeShown(gw::ObjectRef t) {
        return t->findChild("zoneImg")->getComponent<gw::SpriteRenderer>()->enabled();
    }
    // A tower's collider is off while its interface is open and comes back on when it closes, so
    // this doubles as a check that closing restored the tower.
    static bool clickable(gw::ObjectRef t) { return t->getComponent<gw::CircleCollider2D>()->enabled(); }
    // 1.0 is a button that can be used and 0.5 a greyed one. The button has to exist under ui, as
    // the result of findChild is used unchecked.
    static float alpha(gw::ObjectRef ui, const char* button) {
        return ui->findChild(button)->getComponent<gw::SpriteRenderer>()->color.a;
    }
};

TEST_F(TowerInterface, PressingASecondTowerClosesTheFirstOnesInterface) {
    gw::ObjectRef archer = tower("AT", {-3, -0.5f, 0});
    gw::ObjectRef mage = tower("MT", {3, -0.5f, 0});
    scene.step();
    open(archer);
    ASSERT_TRUE(archer->findChild("Interface"));
    EXPECT_TRUE(rangeShown(archer));
    EXPECT_FALSE(clickable(archer));
    open(mage);
    EXPECT_FALSE(archer->findChild("Interface"));
    EXPECT_FALSE(rangeShown(archer));
    EXPECT_TRUE(clickable(archer));
    ASSERT_TRUE(mage->findChild("Interface"));
    EXPECT_TRUE(rangeShown(mage));
    // The search covers the whole scene, so finding the mage as the parent also shows that the one
    // found is not a leftover of the archer's.
    EXPECT_EQ(scene.find("Interface")->transform.parent(), mage.get());
    tap(scene, {0, 4.5f});  // empty ground closes it
    EXPECT_FALSE(scene.find("Interface"));
    EXPECT_FALSE(rangeShown(mage));
    EXPECT_TRUE(clickable(mage));
}

// Two thirds of the tower's price, whole-number division first; upgrades are not refunded.
TEST_F(TowerInterface, SellingRefundsTwoThirdsOfThePriceAndPutsTheSiteBack) {
    // For the archer 110 / 3 = 36, times 2 = 72; multiplying first would give 220 / 3 = 73, so
    // this row pins the order of the operations. The mage's 120 gives 80 either way. The top
    // button is "Ratio" at 100 for the archer and the free "Ice" for the mage, so the balances end
    // at 240 - 100 + 72 = 212 and 240 - 0 + 80 = 320.
    struct Case {
        const char* kind;
        gw::Vec2 upgrade;  // bought before selling
        int upgradePrice, refund;
    } cases[] = {{"AT", kTop, 100, 72}, {"MT", kTop, 0, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        towers_test::setMoney(scene, 240);
        gw::ObjectRef t = tower(c.kind, {-2, 0.6f, 0});
        scene.step();
        use(t, c.upgrade);
        EXPECT_EQ(towers_test::money(scene), 240 - c.upgradePrice);
        use(t, kSell);
        EXPECT_EQ(towers_test::money(scene), 240 - c.upgradePrice + c.refund);
        EXPECT_FALSE(t);
        gw::ObjectRef site;
        // The level has sites of its own, so the returned one is picked out by the sold tower's x.
        // The exact comparison works because -2 has an exact float value.
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->name() == "CP" && o->transform.position().x == -2.0f) site = o;
        ASSERT_TRUE(site);
        // The tower stood at 0.6; its site comes back 0.1 lower, matching the height by which a
        // built tower is raised above its site.
        EXPECT_NEAR(site->transform.position().y, 0.5f, 1e-5f);
        // Both rounds use the same spot, so the site has to go before the next tower is put there;
        // it would also match the search by x again.
        scene.destroy(site);
        scene.step();
    }
}

// Both orders cost 70 + 110 = 180 and leave the same fire flag and accuracy mode, so the damage
// alone tells them apart. The money is set again for each round so that the second purchase is
// never refused for lack of it.
TEST_F(TowerInterface, DamageDependsOnTheOrderOfAccuracyAndFire) {
    struct Case {
        gw::Vec2 first, second;
        int damage;
    } cases[] = {{kRight, kLeft, 4}, {kLeft, kRight, 5}};  // Accuracy then Fire; Fire then Accuracy
    for (const Case& c : cases) {
        towers_test::setMoney(scene, 500);
        gw::ObjectRef t = tower("AT", {0, 0, 0});
        scene.step();
        use(t, c.first);
        use(t, c.second);
        const auto* archer = t->getComponent<Quorlin::AT_Controller>();
        EXPECT_EQ(archer->Damage_, c.damage);
        EXPECT_TRUE(archer->fire);
        EXPECT_EQ(archer->accuracy_mode, 1);
        EXPECT_EQ(towers_test::money(scene), 500 - 70 - 110);
        scene.destroy(t);
        scene.step();
    }
}

// Buying records the button's name in Buttons_Clicked, and the next interface has "Unclickeable"
// in that button's place while the others stay. The tower stands at the origin, so the button
// offsets serve directly as world positions here.
TEST_F(TowerInterface, ABoughtUpgradeShowsThePlaceholderNextTime) {
    gw::ObjectRef t = tower("AT", {0, 0, 0});
    scene.step();
    use(t, kTop);  // "Ratio"
    EXPECT_FLOAT_EQ(t->getComponent<Quorlin::AT_Controller>()->s_timer, 0.6f);
    EXPECT_EQ(t->getComponent<Quorlin::Buttons_Clicked>()->buttons, std::vector<std::string>{"Ratio"});
    EXPECT_FALSE(scene.find("Interface"));
    open(t);
    gw::ObjectRef ui = t->findChild("Interface");
    ASSERT_TRUE(ui);
    EXPECT_FALSE(ui->findChild("Ratio"));
    gw::ObjectRef spent = ui->findChild("Unclickeable");
    ASSERT_TRUE(spent);
    EXPECT_NEAR(spent->transform.position().x, kTop.x, 1e-5f);
    EXPECT_NEAR(spent->transform.position().y, kTop.y, 1e-5f);
    EXPECT_TRUE(ui->findChild("Fire"));
    EXPECT_TRUE(ui->findChild("Accuracy"));
    EXPECT_TRUE(ui->findChild("sell"));
    // A press on the placeholder is a press on nothing: it closes the interface.
    const int before = towers_test::money(scene);
    tap(scene, kTop);
    EXPECT_FALSE(scene.find("Interface"));
    EXPECT_EQ(towers_test::money(scene), before);
}

// At 100 the archer's "Ratio" is affordable at exactly its price while "Fire" is 10 short; at 119
// the mage's "MTFire" is one short. Changing the money between the two openings is enough, since
// each interface judges it when it opens.
TEST_F(TowerInterface, UpgradesOneShortOfTheirPriceAreGreyed) {
    gw::ObjectRef archer = tower("AT", {-3, -0.5f, 0});
    gw::ObjectRef mage = tower("MT", {3, -0.5f, 0});
    scene.step();
    towers_test::setMoney(scene, 100);
    open(archer);
    gw::ObjectRef ui = archer->findChild("Interface");
    EXPECT_EQ(alpha(ui, "Fire"), 0.5f);      // 110
    EXPECT_EQ(alpha(ui, "Ratio"), 1.0f);     // 100
    EXPECT_EQ(alpha(ui, "Accuracy"), 1.0f);  // 70
    towers_test::setMoney(scene, 119);
    open(mage);
    // The archer's interface closed when the mage was pressed, so the old reference has to be
    // replaced before the next checks.
    ui = mage->findChild("Interface");
    EXPECT_EQ(alpha(ui, "MTFire"), 0.5f);  // 120
    EXPECT_EQ(alpha(ui, "Ice"), 1.0f);
    EXPECT_EQ(alpha(ui, "Trap"), 1.0f);
    tap(scene, feet(mage) + kLeft);  // greyed: nothing bought, the interface closes
    EXPECT_FALSE(mage->getComponent<Quorlin::MT_Controller>()->fire);
    EXPECT_FALSE(scene.find("Interface"));
    EXPECT_EQ(towers_test::money(scene), 119);
}

TEST_F(TowerInterface, MageFireSetsDamageFiveAndTheNextBoltCarriesItIceLeavesDamage) {
    gw::ObjectRef t = tower("MT", {0, 0, 0});
    scene.step();
    auto* mage = t->getComponent<Quorlin::MT_Controller>();
    // A known starting value, so that the checks show "Ice" leaving 2 alone and "MTFire" then
    // setting 5, whatever damage the template gives.
    mage->Damage_ = 2;
    use(t, kTop);  // "Ice"
    EXPECT_TRUE(mage->ice);
    EXPECT_EQ(mage->Damage_, 2);
    use(t, kLeft);  // "MTFire"
    EXPECT_EQ(mage->Damage_, 5);
    EXPECT_TRUE(mage->fire);
    EXPECT_EQ(towers_test::money(scene), 240 - 120);
    // The enemy is added only after both upgrades are bought, so a bolt fired at it carries them.
    // It gets 100 life, far more than one bolt's 5 damage.
    towers_test::spawnEnemy(scene, "enemy1", {1, -1, 0}, 100);
    scene.advance(1.0f);
    gw::ObjectRef bolt = scene.find("Magic");
    ASSERT_TRUE(bolt);
    const auto* b = bolt->getComponent<Quorlin::MT_Bullet>();
    EXPECT_EQ(b->Damage_, 5);
    EXPECT_TRUE(b->fire);
    EXPECT_TRUE(b->ice);
}

// Adds a mage tower at (0, 1) and a free stretch of road to drop on. The cursor that follows the
// "Trap" button and the trap it leaves are both children of the tower named "trap_", so the tests
// tell them apart by holding references, not by name.
class TrapPlacement : public TowerInterface {
protected:
    void SetUp() override {
        TowerInterface::SetUp();
        mage = tower("MT", {0, 1, 0});
        scene.step();
    }
    void startPlacing() { use(mage, kRight); }
    gw::ObjectRef mage;
    const gw::Vec2 road{2, -3};
};

TEST_F(TrapPlacement, OneTrapAtATimeGreyedNotSpentWhileItLasts) {
    startPlacing();
    gw::ObjectRef cursor = mage->findChild("trap_");
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(scene.input().cursorVisible());
    // The flag is already up while the trap is still being placed, before anything lies on the
    // road.
    EXPECT_TRUE(mage->getComponent<Quorlin::MT_Controller>()->trap);
    tap(scene, road);
    // The cursor object is gone rather than turned into the trap; the lookup below finds a
    // different object under the same name.
    EXPECT_FALSE(cursor);
    gw::ObjectRef trap = mage->findChild("trap_");
    ASSERT_TRUE(trap);
    EXPECT_TRUE(scene.input().cursorVisible());
    EXPECT_NEAR(trap->transform.position().x, road.x, 1e-5f);
    EXPECT_NEAR(trap->transform.position().y, road.y, 1e-5f);
    EXPECT_EQ(towers_test::money(scene), 240);  // the trap is free

    open(mage);
    gw::ObjectRef ui = mage->findChild("Interface");
    ASSERT_TRUE(ui->findChild("Trap"));  // never the placeholder
    // The money is still 240 and the trap is free, so this grey means that a trap is already out,
    // not that it cannot be paid for.
    EXPECT_EQ(alpha(ui, "Trap"), 0.5f);
    tap(scene, feet(mage) + kRight);  // greyed: no second cursor
    EXPECT_EQ(mage->findChild("trap_"), trap);
    EXPECT_FALSE(scene.find("Interface"));

    // Long enough for the trap to be gone; the next opening then offers the button again, and
    // pressing it brings a new cursor.
    scene.advance(13.0f);
    EXPECT_FALSE(trap);
    open(mage);
    EXPECT_EQ(alpha(mage->findChild("Interface"), "Trap"), 1.0f);
    tap(scene, feet(mage) + kRight);
    EXPECT_TRUE(mage->findChild("trap_"));
}

TEST_F(TrapPlacement, PressingSomethingPressableOrHoldingEscapeCancels) {
    startPlacing();
    ASSERT_TRUE(mage->findChild("trap_"));
    tap(scene, feet(mage) + kClick);  // on the tower: the hand shows, the press cancels
    EXPECT_FALSE(mage->findChild("trap_"));
    EXPECT_FALSE(mage->findChild("trap"));
    tap(scene, road);  // closes the interface the press opened

    // Placing starts with a press on the tower, which takes none while its own interface is open;
    // without the closing tap above, this would not reach the "Trap" button.
    startPlacing();
    ASSERT_TRUE(mage->findChild("trap_"));
    scene.keyDown("Escape");
    scene.step(2);
    scene.keyUp("Escape");
    EXPECT_FALSE(mage->findChild("trap_"));
    EXPECT_TRUE(scene.input().cursorVisible());
    // A press on the road after the cancel drops nothing, which shows that placing has ended and
    // the cursor was not merely hidden.
    tap(scene, road);
    EXPECT_FALSE(mage->findChild("trap_"));
}

// The trap is a child of the tower and goes with it. Placing it cost nothing, so the balance is
// the starting 240 plus the usual 120 / 3 * 2 = 80.
TEST_F(TrapPlacement, SellingTheMageTowerRemovesItsTrap) {
    startPlacing();
    tap(scene, road);
    gw::ObjectRef trap = mage->findChild("trap_");
    ASSERT_TRUE(trap);
    use(mage, kSell);
    EXPECT_EQ(towers_test::money(scene), 240 + 80);
    EXPECT_FALSE(mage);
    EXPECT_FALSE(trap);
}

// Enabling the canvas of "UI_Exit" is all it takes to block the tower: the press opens nothing,
// and the ordinary pointer stays instead of the hand.
TEST_F(TowerInterface, NothingOpensWhileTheExitPanelIsShown) {
    gw::ObjectRef t = tower("AT", {0, 0, 0});
    scene.step();
    scene.find("UI_Exit")->getComponent<gw::Canvas>()->setEnabled(true);
    open(t);
    EXPECT_FALSE(scene.find("Interface"));
    EXPECT_FALSE(scene.find("hand"));
    EXPECT_TRUE(scene.input().cursorVisible());
}

TEST(Hand, WithoutACameraTheHandIsNotShownAndTheLogSaysSo) {
    support::TestScene scene;
    // Messages logged by earlier tests would otherwise satisfy the check for "errr".
    gw::Log::clear();
    Quorlin::master::showHand(scene.engine(), true);
    scene.step();
    EXPECT_TRUE(gw::Log::contains("errr"));
    EXPECT_FALSE(scene.find("hand"));
}

}  // namespace

namespace {
// Ice and Trap cost nothing: their tags stay hidden rather than reading "0"; a priced button and
// the sell refund show theirs.
TEST_F(TowerInterface, FreeButtonsShowNoPriceTag) {
    gw::ObjectRef mage = tower("MT", {3, -0.5f, 0});
    scene.step();
    open(mage);
    scene.step();
    gw::ObjectRef ui = mage->findChild("Interface");
    ASSERT_TRUE(ui);
    struct Case {
        const char* button;
        bool shown;
        const char* text;
    };
    // The sell tag shows the refund with a plus sign, +80 from the mage's price of 120, while
    // "MTFire" shows its plain price.
    for (const Case& c : {Case{"MTFire", true, "120"}, Case{"Ice", false, ""}, Case{"Trap", false, ""},
                          Case{"sell", true, "+80"}}) {
        SCOPED_TRACE(c.button);
        // The tag hangs under its button and exists even for a free one; hiding it means disabling
        // both its text and its sprite, so both are checked.
        gw::ObjectRef tag = ui->findChild(c.button)->findChild("price");
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->getComponent<gw::Text>()->enabled(), c.shown);
        EXPECT_EQ(tag->getComponent<gw::SpriteRenderer>()->enabled(), c.shown);
        if (c.shown) {
            EXPECT_EQ(tag->getComponent<gw::Text>()->text, c.text);
        }
    }
}
}  // namespace
