// The knight tower's interface: its upgrade and sell buttons, and the rally-flag circle.
#include <gtest/gtest.h>

#include <cmath>

#include "level/Master_Instance.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "tests/towers/knights/knights_fixture.h"

namespace {

using Quorlin::KT_Controller;
using towers_test::tap;

// Button places from the tower's feet (data/resources/Interface/KT0.json; the interface opens at "zone").
const gw::Vec2 kClick{0, 0.75f}, kDamage{-1.0f, 1.55f}, kLife{1.0f, 1.55f}, kFlag{0, 2.1f}, kSell{0, -0.3f};

// The button places are used as scene positions without adding the tower's own, so these tests
// hold only for a tower standing at the origin.
class KnightInterface : public towers_test::OneTower<KT_Controller, knights_test::Knights> {
protected:
    void open() { tap(scene, kClick); }
    // Opens and taps in one go. Prices are judged at the opening, so money has to be set before
    // this call.
    void use(gw::Vec2 button) {
        open();
        tap(scene, button);
    }
    // A reference to the base's pointer, not a copy of it, so it also shows a value assigned after
    // construction.
    KT_Controller*& kt = controller;
};

// Affordability is judged when the interface opens: 69 greys "Life" out, 70 buys it.
TEST_F(KnightInterface, TheShieldCostsSeventyAndHealsTheKnightsToTwentyFive) {
    // The first knight comes out after 4 s and the second after 8 s, so only Knight1 exists here.
    scene.advance(4.5f);
    gw::ObjectRef k1 = t->findChild("Knight1");
    // 20 - 6 leaves 14. Reaching 25 later therefore proves a refill to the new maximum; adding the
    // 5 extra points would give just 19.
    ctl(k1)->reduceLife(6);
    towers_test::setMoney(scene, 69);
    open();
    ASSERT_TRUE(t->findChild("Interface"));
    EXPECT_FLOAT_EQ(t->findChild("Interface")->findChild("Life")->getComponent<gw::SpriteRenderer>()->color.a, 0.5f);
    // The greyed button still gets a tap, which must neither take money nor set the shield.
    tap(scene, kLife);
    EXPECT_EQ(towers_test::money(scene), 69);
    EXPECT_FALSE(kt->shield);
    scene.step(2);
    towers_test::setMoney(scene, 70);
    use(kLife);
    EXPECT_EQ(towers_test::money(scene), 0);
    EXPECT_TRUE(kt->shield);
    EXPECT_EQ(kt->life, 25);
    EXPECT_EQ(ctl(k1)->life, 25);
    EXPECT_EQ(t->getComponent<gw::SpriteRenderer>()->sprite, gw::SpritePath("towers/knight_barracks2.svg"));
    // A purchase closes the interface and leaves the tower's collider enabled, ready for the next
    // tap.
    EXPECT_FALSE(t->findChild("Interface"));
    EXPECT_TRUE(t->getComponent<gw::CircleCollider2D>()->enabled());
}

TEST_F(KnightInterface, ABoughtDamageUpgradeShowsThePlaceholderNextTime) {
    scene.advance(4.5f);
    const int before = towers_test::money(scene);
    use(kDamage);
    EXPECT_EQ(towers_test::money(scene), before - 40);
    // The tower's value serves knights still to come, while Knight1, already out, must be changed
    // as well.
    EXPECT_EQ(kt->damage, 5);
    EXPECT_EQ(ctl(t->findChild("Knight1"))->damage, 5);
    scene.step(2);
    open();
    gw::ObjectRef ui = t->findChild("Interface");
    ASSERT_TRUE(ui);
    // The children are checked a frame after opening, because a destroyed object leaves only at
    // the end of a frame.
    scene.step();
    EXPECT_FALSE(ui->findChild("Damage"));
    EXPECT_TRUE(ui->findChild("Unclickeable"));
    EXPECT_TRUE(ui->findChild("Life"));
}

TEST_F(KnightInterface, SellingRefundsTwoThirdsAndLeavesASite) {
    const int before = towers_test::money(scene);
    use(kSell);
    // The sale takes effect by the end of this frame; after it the reference `t` tests false.
    scene.step();
    EXPECT_FALSE(t);
    EXPECT_EQ(towers_test::money(scene), before + 66);
    int sites = 0;
    // Only a "CP" at the tower's x counts, so sites elsewhere on the field do not disturb the
    // total.
    for (const gw::ObjectRef& o : scene.engine().allObjects())
        sites += o->name() == "CP" && std::abs(o->transform.position().x) < 1e-5f;
    EXPECT_EQ(sites, 1);
}

class RallyCircle : public KnightInterface {
protected:
    void SetUp() override {
        KnightInterface::SetUp();
        // Three waits of 4 s make 12 s, and the half second is slack.
        scene.advance(12.5f);  // three knights
        for (int i = 0; i < 3; ++i) {
            es.push_back(towers_test::spawnEnemy(scene, "enemy1", {8.0f + float(i), -3, 0}, 1000));
            // The enemies stand far from the flag and are handed over directly. The step below
            // pairs them with the knights, which gives the reset something to release.
            kt->enemyAdd(es.back());
        }
        scene.step();
        use(kFlag);
        ASSERT_TRUE(scene.find("circle"));
    }
    void dragTo(gw::Vec2 at) {
        for (int i = 0; i < 5; ++i) towers_test::hover(scene, at);
    }
    /// The next press and release end the placement (a press alone does nothing to it).
    void drop(gw::Vec2 at) {
        towers_test::press(scene, at);
        EXPECT_TRUE(scene.find("circle"));
        towers_test::release(scene, at);
        scene.step();
    }
    // Call this only while the placement is running: the circle is looked up and used without a
    // check, and it is gone after drop().
    bool circleShown() {
        return scene.find("circle")->findChild("ring")->getComponent<gw::SpriteRenderer>()->enabled();
    }
    // Checks both ends of each pairing, then that the tower takes taps again and its zone picture
    // is hidden. All three knights must be alive, since a missing one would give a null controller
    // here.
    void expectReleased() {
        EXPECT_TRUE(kt->enemies.empty());
        for (const char* n : {"Knight1", "Knight2", "Knight3"}) EXPECT_FALSE(ctl(t->findChild(n))->fighting);
        for (const gw::ObjectRef& e : es) EXPECT_FALSE(e->getComponent<Quorlin::PathFollower>()->fighting);
        EXPECT_TRUE(t->getComponent<gw::CircleCollider2D>()->enabled());
        EXPECT_FALSE(t->findChild("zoneImg")->getComponent<gw::SpriteRenderer>()->enabled());
    }
    std::vector<gw::ObjectRef> es;
};

TEST_F(RallyCircle, ReleasedInsideTheAreaMovesTheFlagThereAndResets) {
    dragTo({1.0f, -1.0f});
    EXPECT_TRUE(circleShown());
    drop({1.0f, -1.0f});
    EXPECT_FALSE(scene.find("circle"));
    const gw::Vec3 f = t->findChild("flag")->transform.position();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, -1.0f, 1e-4f);
    EXPECT_NEAR(f.z, 1.0f, 1e-4f);  // y + 2
    expectReleased();
    // The zone has to follow the flag, or enemies would still be reported around the old place.
    EXPECT_NEAR(t->findChild("TargetedZone")->transform.position().x, 1.0f, 1e-4f);
    // At 1/3 unit per second, 10 s cover about 3.3 units, enough for the walk from the old flag to
    // the new one.
    scene.advance(10.0f);  // the knights walk to their points under the new flag
    // The point is a child of the flag and moves with it, so it is read after the move.
    const gw::Vec3 p = t->findChild("flag")->findChild("Knight1p")->transform.position();
    const gw::Vec3 k1 = t->findChild("Knight1")->transform.position();
    EXPECT_NEAR(k1.x, p.x, 1e-3f);
    EXPECT_NEAR(k1.y, p.y, 1e-3f);
}

TEST_F(RallyCircle, ReleasedOutsideTheAreaLeavesTheFlagButStillResets) {
    const gw::Vec3 before = t->findChild("flag")->transform.position();
    // Going inside first makes the hidden ring below a result of leaving the area, not merely its
    // starting state.
    dragTo({1.0f, -1.0f});
    dragTo({7.0f, -1.0f});
    EXPECT_FALSE(circleShown());
    drop({7.0f, -1.0f});
    EXPECT_FALSE(scene.find("circle"));
    const gw::Vec3 f = t->findChild("flag")->transform.position();
    EXPECT_FLOAT_EQ(f.x, before.x);
    EXPECT_FLOAT_EQ(f.y, before.y);
    // A refused place still ends the fights: the reset does not depend on the flag having moved.
    expectReleased();
}

}  // namespace
