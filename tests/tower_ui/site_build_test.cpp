// Construction sites: the build menu, affordability, paying, the 4-second build and what may
// or may not disturb it.
#include <gtest/gtest.h>

#include "level/Master_Instance.h"
#include "tower_ui/CP_Controller.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "tests/towers/towers_fixture.h"

namespace {

using towers_test::press;
using towers_test::release;
using towers_test::tap;

class SiteBuild : public towers_test::Field {
protected:
    const gw::Vec2 site1{-4.0f, 1.1f};
    const gw::Vec2 site2{4.0f, 1.1f};
    const gw::Vec2 archerButton{-4.0f - 0.88f, 1.0f + 0.45f};  // the menu's "AT" over site1
    const gw::Vec2 mageButton{-4.0f + 0.88f, 1.0f + 0.45f};
    const gw::Vec2 ground{0.0f, 4.0f};

    gw::ObjectRef menuOf(gw::ObjectRef site) { return site->findChild("Interface"); }
    gw::ObjectRef siteAt(gw::Vec2 p) {
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->name() == "CP" && (o->transform.position().xy() - p).length() < 0.2f) return o;
        return {};
    }
};

TEST_F(SiteBuild, PressingASiteOpensItsMenuOverIt) {
    gw::ObjectRef site = siteAt(site1);
    ASSERT_TRUE(site);
    tap(scene, site1);
    gw::ObjectRef menu = menuOf(site);
    ASSERT_TRUE(menu);
    EXPECT_EQ(scene.find("Interface"), menu);
    const gw::Vec3 at = menu->transform.position();
    EXPECT_FLOAT_EQ(at.x, -4.0f);
    EXPECT_FLOAT_EQ(at.z, at.y - 3.0f);
    EXPECT_TRUE(menu->findChild("AT"));
    EXPECT_TRUE(menu->findChild("MT"));
    EXPECT_FALSE(site->getComponent<gw::CircleCollider2D>()->enabled());
}

TEST_F(SiteBuild, ReleasingAwayFromThePressedButtonStillBuildsAfterFourSeconds) {
    gw::ObjectRef site = siteAt(site1);
    tap(scene, site1);
    towers_test::hover(scene, archerButton);
    press(scene, archerButton);
    scene.step(2);
    release(scene, ground);  // away from the button
    EXPECT_EQ(towers_test::money(scene), 240 - 110);
    gw::ObjectRef menu = site->findChild("Loading");
    ASSERT_TRUE(menu);
    EXPECT_FALSE(scene.find("Interface"));
    EXPECT_TRUE(site->findChild("ProgressBar"));
    EXPECT_FALSE(menu->getComponent<gw::SpriteRenderer>()->enabled());
    scene.advance(3.8f);
    EXPECT_FALSE(scene.find("AT0"));
    scene.advance(0.3f);
    gw::ObjectRef tower = scene.find("AT0");
    ASSERT_TRUE(tower);
    EXPECT_FALSE(site);
    EXPECT_NEAR(tower->transform.position().x, -4.0f, 1e-5f);
    EXPECT_NEAR(tower->transform.position().y, 1.1f, 1e-5f);
}

// Affordability is judged when the menu opens: exactly the price is enough, one less is not.
TEST_F(SiteBuild, ButtonsAreGreyedWhenTheMoneyIsOneShortOfTheirPrice) {
    struct Case {
        int money;
        float archerAlpha, mageAlpha;  // prices 110 and 120
    } cases[] = {{110, 1.0f, 0.5f}, {109, 0.5f, 0.5f}, {120, 1.0f, 1.0f}, {119, 1.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        towers_test::setMoney(scene, c.money);
        gw::ObjectRef site = siteAt(site1);
        tap(scene, site1);
        gw::ObjectRef menu = menuOf(site);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->findChild("AT")->getComponent<gw::SpriteRenderer>()->color.a, c.archerAlpha);
        EXPECT_EQ(menu->findChild("MT")->getComponent<gw::SpriteRenderer>()->color.a, c.mageAlpha);
        tap(scene, ground);  // closes it
        EXPECT_FALSE(menuOf(site));
    }
}

TEST_F(SiteBuild, GreyedButtonIgnoresThePressAndTheMenuCloses) {
    towers_test::setMoney(scene, 109);
    gw::ObjectRef site = siteAt(site1);
    tap(scene, site1);
    towers_test::setMoney(scene, 500);  // money gained while the menu is open changes nothing
    tap(scene, archerButton);
    EXPECT_EQ(towers_test::money(scene), 500);
    EXPECT_FALSE(menuOf(site));
    scene.advance(4.5f);
    EXPECT_FALSE(scene.find("AT0"));
    EXPECT_TRUE(site->getComponent<gw::CircleCollider2D>()->enabled());
}

TEST_F(SiteBuild, PressingEmptyGroundClosesTheMenuAndTheSiteIsPressableAgain) {
    gw::ObjectRef site = siteAt(site1);
    tap(scene, site1);
    ASSERT_TRUE(menuOf(site));
    tap(scene, ground);
    EXPECT_FALSE(menuOf(site));
    EXPECT_TRUE(site->getComponent<gw::CircleCollider2D>()->enabled());
    tap(scene, site1);
    EXPECT_TRUE(menuOf(site));
}

// A release in the very next frame comes before the 0.01 s check of the other buttons; the
// build must still go ahead (and the site stay deaf) instead of the check removing it.
TEST_F(SiteBuild, AQuickTapOnABuildButtonBuilds) {
    gw::ObjectRef site = siteAt(site1);
    tap(scene, site1);
    towers_test::hover(scene, mageButton);
    press(scene, mageButton);
    release(scene, mageButton);
    scene.step(3);
    EXPECT_EQ(towers_test::money(scene), 240 - 120);
    EXPECT_TRUE(site->findChild("Loading"));
    EXPECT_FALSE(site->getComponent<gw::CircleCollider2D>()->enabled());
    scene.advance(4.1f);
    gw::ObjectRef tower = scene.find("MT0");
    ASSERT_TRUE(tower);
}

TEST_F(SiteBuild, ABuildIsNotDisturbedByOtherMenusOrPresses) {
    gw::ObjectRef first = siteAt(site1);
    gw::ObjectRef second = siteAt(site2);
    tap(scene, site1);
    tap(scene, archerButton);
    ASSERT_TRUE(first->findChild("Loading"));
    tap(scene, site1);  // the building site takes no press
    EXPECT_FALSE(scene.find("Interface"));
    tap(scene, site2);  // another site's menu opens meanwhile
    EXPECT_TRUE(menuOf(second));
    tap(scene, ground);
    tap(scene, ground);
    scene.advance(4.0f);
    EXPECT_TRUE(scene.find("AT0"));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(towers_test::money(scene), 240 - 110);
}

}  // namespace
