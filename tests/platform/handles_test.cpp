// Calls through stale handles: loud in debug builds, harmless and unshared in release builds.
#include <gtest/gtest.h>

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
    goneB->setName("other");  // resets the stand-in; the component handed out must survive it
    added.value = 3;
    EXPECT_EQ(added.value, 3);
    EXPECT_EQ(goneA->getComponent<Lonely>(), nullptr);
}

TEST_F(StaleHandles, AReferenceTakenThroughOneIsNotReachedThroughAnother) {
    const support::QuietStaleHandles quiet;
    Lonely& a = *refA;
    a.value = 7;
    a.items.assign(100, 1);
    Lonely& b = *refB;  // would rebuild the one stand-in a refers to
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(a.items.size(), 100u);
    gw::GameObject& objA = *goneA;
    objA.setName("mine");
    gw::GameObject& objB = *goneB;
    EXPECT_NE(&objA, &objB);
    EXPECT_EQ(objA.name(), "mine");

    // However many stale calls are made, the stand-ins stay a fixed few: a component given to
    // each of them lives no longer than its stand-in's turn in the ring.
    for (int i = 0; i < 10 * gw::detail::kStandIns; ++i) {
        goneA->addComponent<Lonely>().items.push_back(i);
        refA->items.push_back(i);
    }
    EXPECT_LE(Lonely::live, 3 * gw::detail::kStandIns) << "stand-ins and what they were given are bounded";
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
