// The scene runtime: set-up order, end-of-frame removal, delayed calls, routines, messages, lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "support/probes.h"
#include "support/stale_policy.h"
#include "support/test_scene.h"

using gw::ObjectRef;
using gw::Vec3;
using support::journal;
using support::Probe;

namespace {

// The journal and the log are reached through global functions and outlive a single test, so both
// are emptied before each one. Otherwise entries of an earlier test could satisfy or spoil a
// check.
class Runtime : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        gw::Log::clear();
    }
    // Gives the position of the first matching entry, or SIZE_MAX when there is none. In a
    // less-than check, an entry that should come first but is missing therefore counts as very
    // late and fails the check.
    size_t indexOf(const std::string& entry) const {
        auto it = std::find(journal().begin(), journal().end(), entry);
        return it == journal().end() ? SIZE_MAX : size_t(it - journal().begin());
    }
    support::TestScene scene;
};

/// Creates another probed object from its own set-up.
class Spawner final : public Probe {
protected:
    // The child is made while set-up is already running, so its own Start has to be picked up in
    // the same round. The base call keeps the maker's own start in place.
    void Start() override {
        Probe::Start();
        ObjectRef child = engine().createObject("spawned");
        child->addComponent<Probe>();
    }
};

}  // namespace

TEST_F(Runtime, SetUpRunsAfterTheCreatorReturnsAndBeforeTheFirstFrame) {
    ObjectRef a = scene.spawn("a");
    Probe& p = scene.add<Probe>(a);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));  // creation hooks at once
    p.life = 7;                                                                 // the creator sets a field after
    scene.step();
    // Start must wait for the step and not run inside add. Had it run at once, it would have seen
    // the field before the 7 was written.
    EXPECT_EQ(p.lifeSeenAtStart, 7);
    EXPECT_LT(indexOf("a:Start"), indexOf("a:FixedUpdate"));
    EXPECT_LT(indexOf("a:FixedUpdate"), indexOf("a:Update"));
}

TEST_F(Runtime, ObjectsCreatedDuringSetUpAreSetUpBeforeTheFirstFrame) {
    scene.add<Spawner>(scene.spawn("maker"));
    scene.step();
    // Checked first because a missing entry would make the comparisons below fail without showing
    // that the start never happened.
    ASSERT_NE(indexOf("spawned:Start"), SIZE_MAX);
    // The maker's first frame callback may already rely on what it created, so the new object must
    // be ready by then.
    EXPECT_LT(indexOf("spawned:Start"), indexOf("maker:Update"));
    EXPECT_LT(indexOf("spawned:Start"), indexOf("spawned:Update"));
}

TEST_F(Runtime, RemovalTakesEffectAtTheEndOfTheFrame) {
    ObjectRef parent = scene.spawn("parent");
    ObjectRef child = scene.spawn("child", {}, parent);
    Probe& p = scene.add<Probe>(child);
    gw::Ref<Probe> ref(&p);
    scene.step();
    // Only the parent is destroyed by name. The child and its component have to follow from the
    // hierarchy.
    scene.destroy(parent);
    // Until the frame ends the object is still found and its handles still work.
    EXPECT_TRUE(scene.find("parent"));
    EXPECT_TRUE(child);
    EXPECT_TRUE(ref);
    scene.step();
    EXPECT_FALSE(scene.find("parent"));
    EXPECT_FALSE(child);  // children go with their parent
    EXPECT_FALSE(ref);
    // The next two lines use dead handles on purpose.
    const support::QuietStaleHandles quiet;
    EXPECT_EQ(ref->life, 0);           // a stale handle reaches an inert stand-in
    EXPECT_FALSE(child->live());
    // A component is disabled before it is destroyed, so clean-up in OnDisable also happens on
    // removal.
    EXPECT_LT(indexOf("child:OnDisable"), indexOf("child:OnDestroy"));
    EXPECT_EQ(scene.engine().objectCount(), 0u);
}

// Each row acts on a fresh host, lets game time pass and counts the calls that arrived. With
// frames of 0.02, a wait of 0.12 leaves one frame to spare after a delay of 0.1, while 0.06 stops
// well short of it.
TEST_F(Runtime, DelayedCalls) {
    struct Case {
        const char* name;
        // The scene is passed along because one case destroys the host and not just the
        // component's calls.
        void (*act)(Probe&, support::TestScene&);
        float wait;
        int ticks;
    };
    const Case cases[] = {
        {"one call", [](Probe& p, support::TestScene&) { p.schedule("tick", 0.1f); }, 0.12f, 1},
        {"not before its time", [](Probe& p, support::TestScene&) { p.schedule("tick", 0.1f); }, 0.06f, 0},
        {"a second schedule adds a call",
         [](Probe& p, support::TestScene&) {
             // Calls with the same name are not merged: two requests give two ticks.
             p.schedule("tick", 0.1f);
             p.schedule("tick", 0.1f);
         },
         0.12f, 2},
        {"cancel drops every pending call",
         [](Probe& p, support::TestScene&) {
             p.schedule("tick", 0.1f);
             p.schedule("tick", 0.05f);
             // One cancel removes both calls although they have different due times.
             p.cancel("tick");
         },
         0.2f, 0},
        {"dropped with its object",
         [](Probe& p, support::TestScene& s) {
             // The delay is as short as one frame, so the call would come due in the very frame
             // that removes its host. It must not run even then.
             p.schedule("tick", 0.02f);
             s.destroy(p.object());
         },
         0.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene of its own for each case keeps pending calls and hosts from reaching the next
        // one.
        support::TestScene s;
        ObjectRef host = s.spawn("host");
        Probe& p = s.add<Probe>(host);
        gw::Ref<Probe> ref(&p);
        s.step();
        c.act(p, s);
        s.advance(c.wait);
        // In the last case the host is gone and the handle is empty, which counts as no ticks.
        EXPECT_EQ(ref ? ref->ticks : 0, c.ticks);
    }
}

TEST_F(Runtime, ACallScheduledInAFrameRunsInTheNextAtTheEarliest) {
    Probe& p = scene.add<Probe>(scene.spawn("host"));
    scene.step();
    p.schedule("tick", 0.0f);
    // Even a zero delay never runs the method inside schedule itself, so a caller can finish its
    // own work first.
    EXPECT_EQ(p.ticks, 0);
    scene.step();
    EXPECT_EQ(p.ticks, 1);
}

TEST_F(Runtime, SchedulingAnUnregisteredMethodIsLoggedAndIgnored) {
    Probe& p = scene.add<Probe>(scene.spawn("host"));
    p.schedule("nope", 0.0f);
    scene.step(2);
    EXPECT_TRUE(gw::Log::contains("has no method 'nope'"));
    // The unknown name is turned down and leaves nothing in the queue that could be retried in
    // later frames.
    EXPECT_EQ(scene.engine().pendingCallCount(), 0u);
}

namespace {
// Notes the time before each of three waits (0, 0.1 and 0.1) and once after the last, so a full
// run leaves four entries. The vector is held by reference and must outlive the routine. The host
// is held by handle, because it may be removed while the routine is suspended.
gw::Routine countDown(Probe& p, std::vector<double>& at) {
    gw::Ref<Probe> self(&p);
    for (int i = 0; i < 3; ++i) {
        at.push_back(self->time().time());
        co_await gw::wait(i == 0 ? 0.0f : 0.1f);
    }
    at.push_back(self->time().time());
}
}  // namespace

TEST_F(Runtime, RoutinesWaitGameTimeAndEndWithTheirHost) {
    ObjectRef host = scene.spawn("host");
    Probe& p = scene.add<Probe>(host);
    scene.step();
    std::vector<double> at;
    p.startRoutine(countDown(p, at));
    ASSERT_EQ(at.size(), 1u);  // runs at once up to its first wait
    scene.step();
    ASSERT_EQ(at.size(), 2u);  // a wait of 0 resumes in the next frame
    EXPECT_NEAR(at[1] - at[0], 0.02, 1e-6);
    // This covers the second wait but not the third, so three entries are present and the routine
    // is still suspended.
    scene.advance(0.1f);
    EXPECT_EQ(at.size(), 3u);

    std::vector<double> other;
    p.startRoutine(countDown(p, other));
    // The first wait is 0 and would end in the next frame, the one in which the host is removed.
    // The count staying at 1 shows that a destroyed host's routines are not resumed once more. The
    // 0.5 that follows would have covered all the waits, 0.2 in total.
    scene.destroy(host);
    scene.advance(0.5f);
    EXPECT_EQ(other.size(), 1u);  // ended, unfinished, with its host
}

TEST_F(Runtime, MessagesReachEveryComponentThatHasTheMethod) {
    ObjectRef o = scene.spawn("o");
    Probe& p = scene.add<Probe>(o);
    auto& e = scene.add<support::Echo>(o);
    scene.engine().sendMessage(o, "ping");
    EXPECT_EQ(p.pings, 1);
    EXPECT_EQ(e.pings, 1);
    // A message that no component handles is logged by name and is otherwise harmless to the
    // sender.
    scene.engine().sendMessage(o, "nobodyHasThis");
    EXPECT_TRUE(gw::Log::contains("'nobodyHasThis' has no receiver"));
}

TEST_F(Runtime, Lookups) {
    ObjectRef circle = scene.spawn("Circle");
    ObjectRef hidden = scene.spawn("Hidden");
    hidden->setActive(false);
    ObjectRef holder = scene.spawn("holder");
    ObjectRef first = scene.spawn("zone", {}, holder);
    ObjectRef last = scene.spawn("zone", {}, holder);
    EXPECT_EQ(scene.find("Circle"), circle);
    EXPECT_FALSE(scene.find("circle"));  // case matters
    EXPECT_FALSE(scene.find("Hidden"));  // active objects only
    // Among children of the same name the one added last wins. Code that needs a particular one
    // must give it a distinct name.
    EXPECT_EQ(holder->findChild("zone"), last);
    EXPECT_NE(holder->findChild("zone"), first);

    // Lookups have to follow a rename at once: the old name stops matching and the new one works
    // without a step in between.
    circle->setName("Renamed");
    EXPECT_FALSE(scene.find("Circle"));
    EXPECT_EQ(scene.find("Renamed"), circle);

    first->setTag("Respawn");
    last->setTag("Respawn");
    hidden->setTag("Respawn");
    // The inactive object carries the tag too but is left out, and the others come in creation
    // order.
    EXPECT_EQ(scene.engine().findGameObjectsWithTag("Respawn"), (std::vector<ObjectRef>{first, last}));
    scene.destroy(first);
    scene.step();
    // One of the two active objects is gone and the hidden one still does not count, which leaves
    // one.
    EXPECT_EQ(scene.engine().countWithTag("Respawn"), 1u);
}

TEST_F(Runtime, DeactivationDisablesTheWholeHierarchy) {
    ObjectRef parent = scene.spawn("p");
    ObjectRef child = scene.spawn("c", {}, parent);
    Probe& p = scene.add<Probe>(child);
    scene.step();
    journal().clear();
    parent->setActive(false);
    // The child hears of its parent's switch inside setActive, with no step needed.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    scene.step();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "c:Update"), 0);
    // The child's own settings were never touched, so reactivating the parent is enough to bring
    // it back.
    parent->setActive(true);
    EXPECT_TRUE(p.isActiveAndEnabled());
    p.setEnabled(false);
    p.setEnabled(true);
    // The journal was not cleared since the parent was switched off. The first pair comes from the
    // parent and the second from the component's own switch, and the step in between added
    // nothing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(Runtime, WorldTransformsComposeRotationAndMirroring) {
    ObjectRef parent = scene.spawn("parent", {2, 1, 0});
    parent->transform.setLocalRotation(90);
    parent->transform.setLocalScale({-2, 1, 1});
    ObjectRef child = scene.spawn("child", {}, parent);
    child->transform.setLocalPosition({1, 0, 0.5f});
    const Vec3 w = child->transform.position();
    // Local x is mirrored and doubled (-2, 0), then turned by 90 degrees (0, -2), then moved.
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.y, -1.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.5f, 1e-5f);

    // Re-parenting keeps the world position.
    ObjectRef other = scene.spawn("other", {-3, 4, 1});
    // This parent is moved and turned, so the child's local position must be recomputed for its
    // world position to hold.
    other->transform.setLocalRotation(30);
    child->transform.setParent(other);
    const Vec3 w2 = child->transform.position();
    // The tolerance is wider than above because the position has now passed through an inverse
    // transform and back in single precision.
    EXPECT_NEAR(w2.x, w.x, 1e-4f);
    EXPECT_NEAR(w2.y, w.y, 1e-4f);
    EXPECT_NEAR(w2.z, w.z, 1e-4f);
    child->transform.setParent({});
    // Without a parent, local and world position are the same, so the world x of 2 shows up here
    // directly.
    EXPECT_NEAR(child->transform.localPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(other->transform.childCount(), 0u);
}

TEST_F(Runtime, HierarchyIsHolderFirstThenDepthFirst) {
    ObjectRef root = scene.spawn("r");
    ObjectRef a = scene.spawn("a", {}, root);
    scene.spawn("a1", {}, a);
    scene.spawn("b", {}, root);
    std::vector<std::string> names;
    for (gw::GameObject* g : root->hierarchy()) names.push_back(g->name());
    // A whole branch is listed before the next sibling, so "a1" comes ahead of "b". A
    // breadth-first walk would swap them.
    EXPECT_EQ(names, (std::vector<std::string>{"r", "a", "a1", "b"}));
    EXPECT_EQ(a->transform.child(0)->path(), "r/a/a1");
}

TEST_F(Runtime, TimeScaleZeroPausesGameTimeAndPhysicsSteps) {
    Probe& p = scene.add<Probe>(scene.spawn("p"));
    scene.step();
    journal().clear();
    // The delay is shorter than one frame, so the call would run in the first step if game time
    // were moving.
    p.schedule("tick", 0.01f);
    scene.engine().time().timeScale = 0.0f;
    scene.step(5);
    EXPECT_EQ(p.ticks, 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p:FixedUpdate"), 0);
    // Frames go on while time stands still, so code in Update must rely on the time step to stay
    // paused.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p:Update"), 5);
}

namespace {
/// Has a physics-step callback and no frame callback of its own.
class StepOnly final : public gw::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

/// Frame callbacks that reach a class in other ways than its own protected override: from a
/// base between it and Component, and as a public member.
class CountsFrames : public gw::Component {
public:
    int frames = 0;

protected:
    void Update() override { ++frames; }
};
// Declares nothing itself, so looking only at the class's own members would miss the callback it
// gets from its base.
class InheritsItsFrames final : public CountsFrames {};
class PublicFrames final : public gw::Component {
public:
    int frames = 0;
    void Update() override { ++frames; }
};
// An empty layer between Component and the class below, whose override therefore does not replace
// one in its direct base.
class PlainBase : public gw::Component {};
class OwnOverPlainBase final : public PlainBase {
public:
    int frames = 0;

protected:
    void Update() override { ++frames; }
};

// Classes made as themselves are known to have no callback before any is called.
static_assert(gw::detail::InheritsUpdate<gw::Rigidbody2D>::value && gw::detail::InheritsFixedUpdate<gw::Rigidbody2D>::value);
// True means that the class still has Component's own version of the callback. This class
// therefore gives true for Update and false for FixedUpdate.
static_assert(gw::detail::InheritsUpdate<StepOnly>::value && !gw::detail::InheritsFixedUpdate<StepOnly>::value);
// All three must give false. A wrong true would mark the class as having no frame callback,
// although it has one.
static_assert(!gw::detail::InheritsUpdate<InheritsItsFrames>::value && !gw::detail::InheritsUpdate<PublicFrames>::value &&
              !gw::detail::InheritsUpdate<OwnOverPlainBase>::value);
}  // namespace

TEST_F(Runtime, FrameCallbacksAreFoundWhereverTheClassGetsThem) {
    ObjectRef o = scene.spawn("o");
    auto& inherited = scene.add<InheritsItsFrames>(o);
    auto& open = scene.add<PublicFrames>(o);
    auto& overPlain = scene.add<OwnOverPlainBase>(o);
    // Checks at run time what the assertions above check while compiling: each object gets one
    // Update per step, by whichever route the class came to it.
    scene.step(3);
    EXPECT_EQ(inherited.frames, 3);
    EXPECT_EQ(open.frames, 3);
    EXPECT_EQ(overPlain.frames, 3);
}

TEST_F(Runtime, ClassesWithoutACallbackAreLeftOutButOthersKeepTheirs) {
    ObjectRef o = scene.spawn("o");
    auto& s = scene.add<StepOnly>(o);
    Probe& p = scene.add<Probe>(o);
    scene.step(3);
    EXPECT_EQ(s.steps, 3);
    p.setEnabled(false);
    scene.step(2);
    p.setEnabled(true);
    journal().clear();
    scene.step(2);
    // The steps add up to 3 + 2 + 2 = 7. Disabling the probe on the same object must not cost this
    // component any of its own.
    EXPECT_EQ(s.steps, 7);
    // The journal was cleared after the probe was enabled again, so exactly the last two steps
    // count. A component that returns must be called once per step, neither dropped nor listed
    // twice.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "o:Update"), 2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "o:FixedUpdate"), 2);
}

namespace {
/// Schedules "tick" with no delay once, from its frame callback or from a trigger enter, and
/// notes the frame it scheduled in and the frame the call ran in.
class SameFrame final : public gw::Component {
public:
    bool fromUpdate = true;
    // Zero stands for "not yet" in both, which works because the scheduling happens in a frame
    // whose number is above zero. The test asserts this before it compares them.
    uint64_t scheduledIn = 0, ranIn = 0;
    void tick() { ranIn = engine().frameCount(); }

protected:
    void Update() override {
        if (fromUpdate) later();
    }
    void OnTriggerEnter2D(gw::Collider2D&) override {
        if (!fromUpdate) later();
    }

private:
    // Update comes every frame, so the guard keeps the first request and its frame number. A later
    // one would overwrite the number that the test compares with.
    void later() {
        if (scheduledIn) return;
        schedule("tick", 0.0f);
        scheduledIn = engine().frameCount();
    }
};
}  // namespace
// Without this entry schedule would find no method "tick", log that and drop the call.
GW_COMPONENT(SameFrame, GW_NO_FIELDS, GW_METHODS(tick))

// Calls that come due are run after the frame callbacks, and a trigger callback runs earlier
// in the same frame: a zero delay must still wait for the next frame.
TEST_F(Runtime, AZeroDelayCallFromAFrameOrTriggerCallbackWaitsForTheNextFrame) {
    for (bool fromUpdate : {true, false}) {
        SCOPED_TRACE(fromUpdate ? "from Update" : "from a trigger enter");
        support::TestScene s;
        ObjectRef host = s.spawn("host");
        host->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) { c.isTrigger = true; });
        // Both circles are at the origin with their default size, so they overlap from the start
        // and the first physics step can report the trigger enter.
        s.spawn("other")->addComponent<gw::CircleCollider2D>();
        // The choice is made before the component joins the scene, so no callback can run with the
        // default value.
        auto& p = host->addComponent<SameFrame>([&](SameFrame& c) { c.fromUpdate = fromUpdate; });
        s.step(2);
        ASSERT_NE(p.scheduledIn, 0u);
        s.step(2);
        // Exactly one frame later is required. Running in the same frame would give equal numbers,
        // and a call that never ran would leave 0.
        EXPECT_EQ(p.ranIn, p.scheduledIn + 1);
    }
}

// A stall (a debugger, the phone sleeping) must not move the game by the whole stall: the
// clock advances by the longest frame only, and what was due later stays later.
TEST_F(Runtime, AStallMovesTheGameClockByTheLongestFrameOnly) {
    Probe& p = scene.add<Probe>(scene.spawn("p"));
    scene.step();
    p.schedule("tick", 2.0f);
    const double before = scene.engine().time().time();
    const float longest = scene.engine().time().maximumDeltaTime;
    // Steps the engine directly with 5 seconds in one frame, where the scene's own helper advances
    // in short ones.
    scene.engine().step(5.0f);
    EXPECT_NEAR(scene.engine().time().time() - before, double(longest), 1e-6);
    EXPECT_FLOAT_EQ(scene.engine().time().deltaTime(), longest);
    // The delay of 2 seconds lies within the stall but beyond the longest frame, so the call would
    // have run had the clock moved by the full 5.
    EXPECT_EQ(p.ticks, 0);
}
