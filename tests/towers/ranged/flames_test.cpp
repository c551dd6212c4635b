// The level's flame pool and the emitters that draw from it; the ice emitter's sprites.
#include <gtest/gtest.h>

#include "tests/towers/towers_fixture.h"
#include "towers/ranged/Fire_Pooling.h"
#include "towers/ranged/MT_AddFire.h"
#include "towers/ranged/MT_AddIce.h"
#include "towers/ranged/Parabolic_shot_Controller.h"

namespace {

using Quorlin::Fire_Pooling;

class Flames : public ::testing::Test {
protected:
    Fire_Pooling& pool(int amount) {
        gw::ObjectRef holder = scene.spawn("Instance_Point", {0, -20, 0});
        auto& p = scene.add<Fire_Pooling>(holder);
        p.amount = amount;
        scene.step();
        return p;
    }
    int burning(const Fire_Pooling& p) {
        int n = 0;
        for (const gw::ObjectRef& f : p.fireList) n += f->activeInHierarchy() ? 1 : 0;
        return n;
    }
    support::TestScene scene;
};

TEST_F(Flames, AnExhaustedPoolPlacesNothingUntilAFlameGoesOut) {
    Fire_Pooling& p = pool(2);
    ASSERT_EQ(p.fireList.size(), 2u);
    EXPECT_EQ(burning(p), 0);
    EXPECT_TRUE(Fire_Pooling::placeFlame(&p, {1, 1, 0}, 0.06f));
    scene.advance(0.5f);
    EXPECT_TRUE(Fire_Pooling::placeFlame(&p, {2, 1, 0}, 0.06f));
    EXPECT_FALSE(Fire_Pooling::placeFlame(&p, {3, 1, 0}, 0.06f));
    EXPECT_EQ(p.fireList[0]->transform.position(), gw::Vec3(1, 1, 0));
    EXPECT_EQ(p.fireList[0]->transform.localScale(), gw::Vec3(0.06f, 0.06f, 0.06f));
    scene.advance(0.55f);  // the first has burnt its second
    EXPECT_EQ(burning(p), 1);
    EXPECT_TRUE(Fire_Pooling::placeFlame(&p, {3, 1, 0}, 0.06f));
    EXPECT_EQ(p.fireList[0]->transform.position(), gw::Vec3(3, 1, 0));  // the front of the list is reused first
    scene.advance(0.6f);
    EXPECT_EQ(burning(p), 1);  // relit, it burns a full second again
}

TEST_F(Flames, AnEmitterResumesAsSoonAsAFlameIsFree) {
    Fire_Pooling& p = pool(3);
    gw::ObjectRef emitter = scene.spawn("add3", {1, 2, 0});
    scene.add<Quorlin::MT_AddFire>(emitter);
    scene.step(5);
    EXPECT_EQ(burning(p), 3);
    scene.advance(1.0f);
    EXPECT_EQ(burning(p), 3);  // each that goes out is taken again at once
    emitter->getComponent<Quorlin::MT_AddFire>()->setEnabled(false);
    scene.advance(1.1f);
    EXPECT_EQ(burning(p), 0);
}

// With no pooled flame at all, fire arrows still fly; only the model flame shows, briefly.
TEST_F(Flames, AnEmptyPoolLeavesOnlyTheModelFlame) {
    Fire_Pooling& p = pool(0);
    EXPECT_TRUE(p.fireList.empty());
    int flames = 0;
    for (const gw::ObjectRef& o : scene.engine().allObjects()) flames += o->name() == "fire" ? 1 : 0;
    EXPECT_EQ(flames, 1);
    gw::ObjectRef target = scene.spawn("target", {3, 0, 0});
    gw::ObjectRef arrow = scene.instantiate("AT/arrow", {0, 0, 0});
    auto* a = arrow->getComponent<Quorlin::Parabolic_shot_Controller>();
    a->target = target;
    a->fire = true;
    a->maxLaunch = 6;
    scene.step(5);
    EXPECT_GT(arrow->transform.position().y, 0.2f);
    scene.advance(1.0f);
    EXPECT_FALSE(scene.find("fire"));
}

// One ice sprite a frame, each gone after its lifetime: the count levels off.
TEST_F(Flames, IceSpritesRemoveThemselves) {
    gw::ObjectRef emitter = scene.spawn("ice", {0, 0, 0});
    scene.add<Quorlin::MT_AddIce>(emitter);
    auto count = [this] {
        int n = 0;
        for (const gw::ObjectRef& o : scene.engine().allObjects()) n += o->name() == "Ice" ? 1 : 0;
        return n;
    };
    scene.step(2);
    gw::ObjectRef one;
    for (const gw::ObjectRef& o : scene.engine().allObjects())
        if (o->name() == "Ice") one = o;
    ASSERT_TRUE(one);
    EXPECT_FLOAT_EQ(one->transform.localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(one->transform.localScale().z, 1.0f);
    scene.advance(2.0f);
    const int settled = count();
    scene.advance(2.0f);
    EXPECT_EQ(count(), settled);
    EXPECT_LE(settled, 22);  // 0.4 s of frames
}

}  // namespace
