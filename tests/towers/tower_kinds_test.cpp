// What every tower kind shares, tested once over the three: the sell button's tag shows two thirds
// of the price, and selling pays exactly that and puts a construction site back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"
#include "tests/towers/towers_fixture.h"

namespace {

using Quorlin::AT_Controller;
using Quorlin::KT_Controller;
using Quorlin::MT_Controller;

template <class Controller> struct Expected;
template <> struct Expected<AT_Controller> {
    static constexpr const char* refund = "+72";  // of 110
    static constexpr float click = 0.85f;         // where the tower takes a press, above its feet
};
template <> struct Expected<MT_Controller> {
    static constexpr const char* refund = "+80";  // of 120
    static constexpr float click = 0.85f;
};
template <> struct Expected<KT_Controller> {
    static constexpr const char* refund = "+66";  // of 100
    static constexpr float click = 0.75f;
};

template <class Controller>
class EveryTower : public towers_test::OneTower<Controller> {
protected:
    static constexpr gw::Vec2 kSell{0, -0.3f};
    void open() { towers_test::tap(this->scene, {0, Expected<Controller>::click}); }
};

using Kinds = ::testing::Types<AT_Controller, MT_Controller, KT_Controller>;
TYPED_TEST_SUITE(EveryTower, Kinds);

TYPED_TEST(EveryTower, TheSellTagShowsTwoThirdsAndTheSalePaysIt) {
    this->open();
    this->scene.step();
    gw::ObjectRef ui = this->t->findChild("Interface");
    ASSERT_TRUE(ui);
    gw::ObjectRef tag = ui->findChild("sell")->findChild("price");
    ASSERT_TRUE(tag);
    const std::string shown = tag->template getComponent<gw::Text>()->text;
    EXPECT_EQ(shown, Expected<TypeParam>::refund);

    const int before = towers_test::money(this->scene);
    towers_test::tap(this->scene, this->kSell);
    this->scene.step();
    EXPECT_FALSE(this->t);
    EXPECT_EQ(towers_test::money(this->scene), before + std::stoi(shown.substr(1)));
    int sites = 0;
    for (const gw::ObjectRef& o : this->scene.engine().allObjects())
        sites += o->name() == "CP" && std::abs(o->transform.position().x) < 1e-5f;
    EXPECT_EQ(sites, 1);
}

}  // namespace
