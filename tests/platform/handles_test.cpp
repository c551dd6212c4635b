// Calls through stale handles: loud in debug builds, harmless and unshared in release builds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/stale_policy.h"
#include "support/test_scene.h"

namespace {

// Used by no other test, so its once-per-type report is this file's to see.
struct Lonely final : gw::Component {
    Lonely() { ++live; }
    ~Lonely() override { --live; }
    int value = 0;
    std::vector<int> items;
    static inline int live = 0;  // instances in existence
};

class StaleHandles : public ::testing::Test {
protected:
    support::TestScene scene;
    // Two handles to two different removed objects.
    gw::ObjectRef goneA = scene.spawn("a"), goneB = scene.spawn("b");
    gw::Ref<Lonely> refA{&goneA->addComponent<Lonely>()}, refB{&goneB->addComponent<Lonely>()};
    void SetUp() override {
        scene.destroy(goneA);
        scene.destroy(goneB);
        scene.step();
        ASSERT_FALSE(goneA);
        ASSERT_FALSE(refB);
        gw::Log::clear();
    }
};

TEST_F(StaleHandles, ReleaseCallsDoNothingAndShareNoState) {
    const support::QuietStaleHandles quiet;
    refA->value = 42;
    refA->items.push_back(1);
    EXPECT_EQ(refB->value, 0);
    EXPECT_TRUE(refB->items.empty());
    EXPECT_EQ(refA->value, 0);  // even the same handle starts afresh

    goneA->setName("Lifebar");
    goneA->transform.setLocalScale({5, 5, 5});
    EXPECT_EQ(goneB->name(), "(removed)");
    EXPECT_EQ(goneB->transform.localScale(), (gw::Vec3{1, 1, 1}));

    // One line per handle type, naming it.
    size_t lonelyLines = 0;
    for (const auto& l : gw::Log::lines()) lonelyLines += l.text.find("Ref<") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lonelyLines, 1u);
    EXPECT_TRUE(gw::Log::contains("through a stale"));

    // An empty handle (nothing found) reaches a fresh stand-in without a word.
    gw::Log::clear();
    gw::ObjectRef none = scene.find("no such object");
    none->setName("x");
    EXPECT_EQ(none->name(), "(removed)");
    EXPECT_TRUE(gw::Log::lines().empty());
}

TEST_F(StaleHandles, AStandInNeverJoinsTheSceneAndWhatItIsGivenStaysValid) {
    const support::QuietStaleHandles quiet;
    gw::ObjectRef live = scene.spawn("live");
    goneA->transform.setParent(live);
    EXPECT_EQ(live->transform.childCount(), 0u);

    Lonely& added = goneA->addComponent<Lonely>();
    goneB->setName("other");  // another stale call; the component handed out must survive it
    added.value = 3;
    EXPECT_EQ(added.value, 3);
    EXPECT_EQ(goneA->getComponent<Lonely>(), nullptr);
}

// Each call through a stale handle gets a stand-in of its own, kept until the end of the frame:
// references held through many handles of one type (far more than a reused ring of stand-ins
// would hold) never share memory, and nothing of them is left once the frame ends.
TEST_F(StaleHandles, ReferencesHeldThroughManyStaleHandlesNeverAliasAndEndWithTheFrame) {
    const support::QuietStaleHandles quiet;
    constexpr int kHandles = 1000;
    std::vector<gw::Ref<Lonely>> refs;
    std::vector<gw::ObjectRef> objs;
    for (int i = 0; i < kHandles; ++i) {
        gw::ObjectRef o = scene.spawn("gone");
        refs.emplace_back(&o->addComponent<Lonely>());
        objs.push_back(o);
        scene.destroy(o);
    }
    scene.step();
    ASSERT_EQ(Lonely::live, 0);
    ASSERT_EQ(gw::detail::standInsAlive(), 0u);

    std::vector<Lonely*> held;
    std::vector<gw::GameObject*> heldObjects;
    std::set<const void*> addresses;
    for (int i = 0; i < kHandles; ++i) {
        Lonely& l = *refs[size_t(i)];
        l.value = i;
        l.items.assign(3, i);
        gw::GameObject& g = *objs[size_t(i)];
        g.setName("mine" + std::to_string(i));
        g.transform.setLocalPosition({float(i), 0, 0});
        held.push_back(&l);
        heldObjects.push_back(&g);
        addresses.insert(&l);
        addresses.insert(&g);
        // A second call, through another handle to the same removed object, reaches another stand-in.
        const gw::Ref<Lonely> copy = refs[size_t(i)];
        EXPECT_EQ(copy->value, 0);
        copy->value = -1;
    }
    EXPECT_EQ(addresses.size(), size_t(2 * kHandles)) << "two references share a stand-in";
    for (int i = 0; i < kHandles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(held[size_t(i)]->value, i);
        EXPECT_EQ(held[size_t(i)]->items, std::vector<int>(3, i));
        EXPECT_EQ(heldObjects[size_t(i)]->name(), "mine" + std::to_string(i));
        EXPECT_EQ(heldObjects[size_t(i)]->transform.localPosition().x, float(i));
    }
    held.clear();
    heldObjects.clear();

    // The frame's end frees them all (and what they were given); stale calls frame after frame
    // keep only the current frame's.
    scene.step();
    EXPECT_EQ(gw::detail::standInsAlive(), 0u);
    EXPECT_EQ(Lonely::live, 0);
    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 50; ++i) {
            refs[size_t(i)]->items.assign(100, i);
            objs[size_t(i)]->addComponent<Lonely>().items.push_back(i);
        }
        EXPECT_EQ(gw::detail::standInsAlive(), 100u);
        EXPECT_EQ(Lonely::live, 100);
        scene.step();
        ASSERT_EQ(gw::detail::standInsAlive(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(Lonely::live, 0);
}

TEST_F(StaleHandles, DebugBuildsStopAtTheCallWithTheType) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds log instead";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(refA->value = 1, "'->' through a stale Ref<.*Lonely.*> handle");
    EXPECT_DEATH(goneA->setName("x"), "'->' through a stale ObjectRef handle");
#endif
}

}  // namespace
