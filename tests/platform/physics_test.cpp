// The trigger world: which pairs meet, when enter and exit come, bodies under gravity, bad sizes.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/log.h"
#include "platform/reflect.h"
#include "support/test_scene.h"

using gw::Collider2D;
using gw::ObjectRef;
using gw::Vec2;
using gw::Vec3;

namespace {

constexpr int kTower = 8, kEnemies = 9;

/// Trigger callbacks of every recorder, in order: "zone enter walker".
std::vector<std::string>& contacts() {
    static std::vector<std::string> v;
    return v;
}

class Recorder : public gw::Component {
protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        contacts().push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit2D(Collider2D& other) override {
        contacts().push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

/// A bolt: at its first contact it disables its collider, destroys its own object and
/// leaves a spark (a new trigger) where it was.
class Bolt final : public Recorder {
protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        Recorder::OnTriggerEnter2D(other);
        if (hit_) return;
        hit_ = true;
        gameObject().getComponent<gw::CircleCollider2D>()->setEnabled(false);
        destroy(object());
        ObjectRef spark = engine().createObject("spark");
        spark->transform.setPosition(transform().position());
        auto& c = spark->addComponent<gw::CircleCollider2D>();
        c.isTrigger = true;
        spark->addComponent<Recorder>();
    }

private:
    bool hit_ = false;
};

class FixedCounter final : public gw::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        contacts().clear();
        gw::Log::clear();
    }
    template <class Shape = gw::CircleCollider2D>
    Shape& make(const std::string& name, Vec3 pos, bool trigger, int layer = 0) {
        ObjectRef o = scene.spawn(name, pos);
        o->setLayer(layer);
        auto& c = scene.add<Shape>(o);
        c.isTrigger = trigger;
        scene.add<Recorder>(o);
        return c;
    }
    static long count(const std::string& entry) { return std::count(contacts().begin(), contacts().end(), entry); }

    support::TestScene scene;
    gw::Physics2D& physics = scene.physics();
};

}  // namespace

TEST_F(Physics, WhichPairsMeet) {
    struct Case {
        const char* what;
        bool aTrigger, bTrigger, ignored, aEnabled, bActive, meets;
    };
    const Case cases[] = {
        {"trigger and solid", true, false, false, true, true, true},
        {"solid and trigger", false, true, false, true, true, true},
        {"two triggers, reported once", true, true, false, true, true, true},
        {"two solids", false, false, false, true, true, false},
        {"layers ignored", true, false, true, true, true, false},
        {"trigger disabled", true, false, false, false, true, false},
        {"solid on an inactive object", true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TestScene s;
        contacts().clear();
        s.physics().ignoreLayerCollision(kTower, kEnemies, c.ignored);
        ObjectRef a = s.spawn("a"), b = s.spawn("b", {0.6f, 0, 0});
        a->setLayer(kTower);
        b->setLayer(kEnemies);
        s.add<gw::CircleCollider2D>(a).isTrigger = c.aTrigger;
        s.add<gw::BoxCollider2D>(b).isTrigger = c.bTrigger;
        s.add<Recorder>(a);
        s.add<Recorder>(b);
        a->getComponent<gw::CircleCollider2D>()->setEnabled(c.aEnabled);
        b->setActive(c.bActive);
        s.step(3);
        EXPECT_EQ(count("a enter b"), c.meets ? 1 : 0);
        EXPECT_EQ(count("b enter a"), c.meets ? 1 : 0);
        EXPECT_EQ(contacts().size(), c.meets ? 2u : 0u);
    }
}

TEST_F(Physics, CollidersOfOneBodyNeverMeetAndTheBodysObjectHearsItsChildren) {
    ObjectRef arrow = scene.spawn("arrow");
    scene.add<gw::Rigidbody2D>(arrow).bodyType = "Kinematic";
    scene.add<Recorder>(arrow);
    ObjectRef tip = scene.spawn("tip", {}, arrow), shaft = scene.spawn("shaft", {}, arrow);
    scene.add<gw::CircleCollider2D>(tip).isTrigger = true;
    scene.add<Recorder>(tip);
    scene.add<gw::CircleCollider2D>(shaft);
    scene.add<Recorder>(shaft);
    make("enemy", {0.8f, 0, 0}, false);
    scene.step();
    EXPECT_EQ(count("tip enter shaft") + count("shaft enter tip"), 0);
    EXPECT_EQ(count("tip enter enemy"), 1);
    EXPECT_EQ(count("arrow enter enemy"), 1);  // the body's object hears its colliders' contacts
    EXPECT_EQ(count("enemy enter tip"), 1);
}

TEST_F(Physics, EnterFiresForAColliderEnabledWhileOverlapping) {
    auto& trap = make<gw::BoxCollider2D>("trap", {}, true, kTower);
    make("enemy", {0.3f, 0.2f, 0}, false, kEnemies);
    trap.setEnabled(false);
    scene.step(2);
    EXPECT_TRUE(contacts().empty());

    trap.setEnabled(true);
    scene.step(3);
    EXPECT_EQ(contacts(), (std::vector<std::string>{"trap enter enemy", "enemy enter trap"}));

    contacts().clear();
    trap.setEnabled(false);  // exit comes at once, to both sides
    EXPECT_EQ(contacts(), (std::vector<std::string>{"trap exit enemy", "enemy exit trap"}));
    trap.setEnabled(true);
    scene.step();
    EXPECT_EQ(count("enemy enter trap"), 1);
}

TEST_F(Physics, ExitWhenTheOverlapEndsOrTheColliderLeaves) {
    enum How { Move, Disable, Deactivate, Destroy };
    struct Case {
        const char* what;
        How how;
        bool enemyHearsExit;
    };
    const Case cases[] = {{"moved away", Move, true},
                          {"collider disabled", Disable, true},
                          {"object deactivated", Deactivate, false},
                          {"object destroyed", Destroy, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TestScene s;
        contacts().clear();
        ObjectRef zone = s.spawn("zone"), enemy = s.spawn("enemy", {1.0f, 0, 0});
        auto& zc = s.add<gw::CircleCollider2D>(zone);
        zc.isTrigger = true;
        zc.radius = 1.0f;
        s.add<Recorder>(zone);
        auto& ec = s.add<gw::CircleCollider2D>(enemy);
        s.add<Recorder>(enemy);
        s.step();
        ASSERT_TRUE(s.physics().isTouching(zc, ec));
        contacts().clear();
        switch (c.how) {
            case Move: enemy->transform.setPosition({3, 0, 0}); break;
            case Disable: ec.setEnabled(false); break;
            case Deactivate: enemy->setActive(false); break;
            case Destroy: s.destroy(enemy); break;
        }
        s.step(2);
        EXPECT_EQ(count("zone exit enemy"), 1);  // the other side's name is still readable
        EXPECT_EQ(count("enemy exit zone"), c.enemyHearsExit ? 1 : 0);
        EXPECT_EQ(contacts().size(), c.enemyHearsExit ? 2u : 1u);
        EXPECT_EQ(s.physics().colliderCount(), c.how == Move ? 2u : 1u);
    }
}

TEST_F(Physics, CallbacksMayDisableAndDestroyDuringTheHandOut) {
    ObjectRef bolt = scene.spawn("bolt");
    scene.add<gw::CircleCollider2D>(bolt).isTrigger = true;
    scene.add<Bolt>(bolt);
    make("e1", {0.5f, 0, 0}, false);
    make("e2", {-0.5f, 0, 0}, false);
    scene.step();
    // Every contact of the step is handed out, and the exits of the disabled bolt come after
    // the enters, so no side sees an exit before its enter.
    for (const char* e : {"e1", "e2"}) {
        SCOPED_TRACE(e);
        const auto enter = std::find(contacts().begin(), contacts().end(), std::string(e) + " enter bolt");
        const auto exit = std::find(contacts().begin(), contacts().end(), std::string(e) + " exit bolt");
        ASSERT_NE(enter, contacts().end());
        ASSERT_NE(exit, contacts().end());
        EXPECT_LT(enter, exit);
    }
    EXPECT_FALSE(bolt);                     // removed at the end of the frame
    EXPECT_EQ(count("spark enter e1"), 0);  // a collider made in a callback meets in the next step
    scene.step();
    EXPECT_EQ(count("spark enter e1"), 1);
    EXPECT_EQ(count("spark enter e2"), 1);
}

TEST_F(Physics, IgnoringLayersEndsAndRestoresContacts) {
    make("zone", {}, true, kTower);
    make("enemy", {0.5f, 0, 0}, false, kEnemies);
    scene.step();
    physics.ignoreLayerCollision(kEnemies, kTower);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(kTower, kEnemies));
    scene.step();
    EXPECT_EQ(count("zone exit enemy"), 1);
    physics.ignoreLayerCollision(kTower, kEnemies, false);
    scene.step();
    EXPECT_EQ(count("zone enter enemy"), 2);

    physics.ignoreLayerCollision(3, 40);
    EXPECT_TRUE(gw::Log::contains("layers must be 0 to 31"));
}

TEST_F(Physics, ShapesFollowOffsetRotationAndWorldScale) {
    ObjectRef parent = scene.spawn("parent");
    parent->transform.setLocalScale({2, 2, 1});
    ObjectRef ring = scene.spawn("ring", {}, parent);
    auto& circle = scene.add<gw::CircleCollider2D>(ring);  // radius 0.5, scaled to 1
    ObjectRef oval = scene.spawn("oval", {10, 0, 0});
    oval->transform.setLocalScale({1, 3, 1});
    auto& stretched = scene.add<gw::CircleCollider2D>(oval);  // the larger factor: radius 1.5
    ObjectRef plank = scene.spawn("plank", {0, 10, 0});
    plank->transform.setLocalRotation(90);
    auto& box = scene.add<gw::BoxCollider2D>(plank);
    box.size = {2, 0.5f};
    box.offset = {1, 0};  // turned with the object: the centre is at (0, 11)

    struct Case {
        const Collider2D* c;
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {&circle, {0.95f, 0}, true},     {&circle, {1.05f, 0}, false}, {&stretched, {10, 1.45f}, true},
        {&stretched, {11.45f, 0}, true}, {&box, {0, 11.95f}, true},    {&box, {0.3f, 11}, false},
        {&box, {0, 9.95f}, false},       {&box, {0.2f, 10.05f}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c->gameObject().name() + " at " + std::to_string(k.p.x) + ", " + std::to_string(k.p.y));
        EXPECT_EQ(k.c->overlapPoint(k.p), k.inside);
        scene.step();  // the world agrees with the exact test
        const auto all = physics.overlapPointAll(k.p);
        EXPECT_EQ(std::count(all.begin(), all.end(), k.c), k.inside ? 1 : 0);
    }

    // Two boxes, one turned by 45 degrees: its corner reaches 0.707 along x.
    ObjectRef diamond = scene.spawn("diamond", {0, -10, 0});
    diamond->transform.setLocalRotation(45);
    auto& d = scene.add<gw::BoxCollider2D>(diamond);
    d.isTrigger = true;
    ObjectRef crate = scene.spawn("crate", {1.19f, -10, 0});
    auto& k = scene.add<gw::BoxCollider2D>(crate);
    scene.step();
    EXPECT_TRUE(physics.isTouching(d, k));
    crate->transform.setPosition({1.23f, -10, 0});
    scene.step();
    EXPECT_FALSE(physics.isTouching(d, k));
}

TEST_F(Physics, BadSizesStayOutOfTheWorldUntilMended) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float radius;
        Vec2 size;
        float scale;
        const char* logged;
    };
    const Case cases[] = {
        {"negative radius", -1, {}, 1, "radius -1 is not a finite size"},
        {"radius not a number", nan, {}, 1, "radius nan is not a finite size"},
        {"negative box width", 0, {-1, 1}, 1, "size [-1, 1] is not a finite size"},
        {"infinite box", 0, {1, inf}, 1, "size [1, inf] is not a finite size"},
        {"scale not a number", 0.5f, {}, nan, "position or scale is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TestScene s;
        contacts().clear();
        gw::Log::clear();
        ObjectRef zone = s.spawn("zone");
        s.add<gw::CircleCollider2D>(zone).isTrigger = true;
        s.add<Recorder>(zone);
        ObjectRef bad = s.spawn("bad", {0.2f, 0, 0});
        s.add<Recorder>(bad);
        bad->transform.setLocalScale({c.scale, c.scale, 1});
        gw::CircleCollider2D* circle = nullptr;
        gw::BoxCollider2D* box = nullptr;
        if (c.size == Vec2{}) {
            circle = &s.add<gw::CircleCollider2D>(bad);
            circle->radius = c.radius;
        } else {
            box = &s.add<gw::BoxCollider2D>(bad);
            box->size = c.size;
        }
        s.step(3);
        EXPECT_TRUE(contacts().empty());
        EXPECT_EQ(s.physics().colliderCount(), 1u);
        EXPECT_TRUE(gw::Log::contains(c.logged));
        EXPECT_TRUE(gw::Log::contains("'bad'"));
        EXPECT_EQ(std::count_if(gw::Log::lines().begin(), gw::Log::lines().end(),
                                [](const gw::LogLine& l) { return l.text.find("'bad'") != std::string::npos; }),
                  1);  // once, not every step
        EXPECT_TRUE(s.physics().overlapPointAll({0.2f, 0}).size() == 1);

        if (circle) circle->radius = 0.5f;
        if (box) box->size = {1, 1};
        bad->transform.setLocalScale({1, 1, 1});
        s.step();
        EXPECT_EQ(count("zone enter bad"), 1);
    }
}

TEST_F(Physics, DynamicBodyFallsAlongTheClosedForm) {
    for (float gravityScale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(gravityScale);
        support::TestScene s;
        ObjectRef o = s.spawn("stone", {1, 2, 3});
        auto& body = s.add<gw::Rigidbody2D>(o);
        body.gravityScale = gravityScale;
        body.setVelocity({2, 5});
        auto& counter = s.add<FixedCounter>(o);
        s.advance(1.0f);
        ASSERT_GE(counter.steps, 49);
        const float t = float(counter.steps) * s.engine().time().fixedDeltaTime;
        const float g = -9.81f * gravityScale;
        const Vec3 p = o->transform.position();
        EXPECT_NEAR(p.x, 1 + 2 * t, 1e-3);
        EXPECT_NEAR(p.y, 2 + 5 * t + 0.5f * g * t * t, 1e-3);
        EXPECT_EQ(p.z, 3);
        EXPECT_NEAR(body.velocity().y, 5 + g * t, 1e-3);
    }
}

TEST_F(Physics, KinematicBodiesMoveOnlyByTheirTransform) {
    ObjectRef walker = scene.spawn("walker");
    auto& moved = scene.add<gw::Rigidbody2D>(walker);
    moved.bodyType = "Kinematic";
    ObjectRef arrow = scene.spawn("arrow", {0, 5, 0});
    auto& flying = scene.add<gw::Rigidbody2D>(arrow);
    flying.setVelocity({3, 0});
    scene.step(5);
    const Vec3 caught = arrow->transform.position();
    EXPECT_GT(caught.x, 0.1f);
    flying.setKinematic(true);  // an arrow that stops keeps its velocity but no longer moves
    for (int i = 1; i <= 5; ++i) {
        walker->transform.setPosition({0.1f * float(i), 0, 0});
        scene.step();
    }
    EXPECT_EQ(arrow->transform.position(), caught);
    EXPECT_EQ(flying.velocity().x, 3.0f);
    EXPECT_EQ(walker->transform.position(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(moved.velocity(), Vec2{});  // moved by position only: reads zero

    // The world keeps its falling bodies apart: a kind set in the world, through data, or while
    // the body was out of it, counts from the next step on.
    ASSERT_TRUE(gw::setField(flying, "bodyType", "Dynamic"));
    scene.step();
    EXPECT_GT(arrow->transform.position().x, caught.x);
    flying.setEnabled(false);
    flying.bodyType = "Static";
    flying.setEnabled(true);
    moved.setEnabled(false);
    moved.setKinematic(false);
    moved.setEnabled(true);
    const Vec3 held = arrow->transform.position();
    scene.step();
    EXPECT_EQ(arrow->transform.position(), held);
    EXPECT_LT(walker->transform.position().y, 0.0f);  // falls now
    EXPECT_EQ(gw::getField(moved, "bodyType"), "Dynamic");

    flying.setVelocity({std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_TRUE(gw::Log::contains("velocity (nan, 1) is not finite"));
    EXPECT_EQ(flying.velocity().x, 3.0f);
}

TEST_F(Physics, CollidersFromDataAndSceneChanges) {
    ASSERT_EQ(scene.load("test/physics_pair"), "");
    ObjectRef zone = scene.find("zone"), walker = scene.find("walker");
    ASSERT_TRUE(zone && walker);
    auto* zc = zone->getComponent<gw::CircleCollider2D>();
    auto* wc = walker->getComponent<gw::BoxCollider2D>();
    ASSERT_TRUE(zc && wc);
    EXPECT_TRUE(zc->isTrigger);
    EXPECT_EQ(zc->offset, Vec2(0.5f, 0));
    EXPECT_EQ(wc->size, Vec2(0.5f, 0.25f));
    EXPECT_TRUE(walker->getComponent<gw::Rigidbody2D>()->isKinematic());
    scene.add<Recorder>(walker);
    scene.step();
    EXPECT_TRUE(physics.isTouching(*zc, *wc));
    contacts().clear();

    // The old scene goes without callbacks; the new one starts with an empty world.
    ASSERT_EQ(scene.load("test/physics_empty"), "");
    EXPECT_TRUE(contacts().empty());
    EXPECT_EQ(physics.colliderCount(), 0u);
    make("a", {}, true);
    make("b", {0.5f, 0, 0}, false);
    scene.step();
    EXPECT_EQ(count("a enter b"), 1);
}

// One step in which one collider leaves the zone and another comes in: the zone hears the exit
// first, whichever of the two is older (the hand-out is otherwise by age).
TEST_F(Physics, AnExitAndAnEnterOfOneStepComeExitFirst) {
    for (bool comerIsOlder : {true, false}) {
        SCOPED_TRACE(comerIsOlder ? "the coming one is older" : "the leaving one is older");
        support::TestScene s;
        contacts().clear();
        ObjectRef zone = s.spawn("zone");
        zone->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) { c.isTrigger = true; });
        zone->addComponent<Recorder>();
        ObjectRef first = s.spawn(comerIsOlder ? "comer" : "leaver");
        ObjectRef second = s.spawn(comerIsOlder ? "leaver" : "comer");
        ObjectRef comer = comerIsOlder ? first : second, leaver = comerIsOlder ? second : first;
        for (ObjectRef o : {first, second}) o->addComponent<gw::CircleCollider2D>([](auto& c) { c.radius = 0.2f; });
        comer->transform.setPosition({5, 0, 0});
        leaver->transform.setPosition({0.3f, 0, 0});
        s.step();
        contacts().clear();
        comer->transform.setPosition({0.3f, 0, 0});
        leaver->transform.setPosition({5, 0, 0});
        s.step();
        std::vector<std::string> heard;
        for (const std::string& e : contacts())
            if (e.rfind("zone ", 0) == 0) heard.push_back(e);
        EXPECT_EQ(heard, (std::vector<std::string>{"zone exit leaver", "zone enter comer"}));
    }
}

// Many circles, small (in the grid) and big (tested one by one), standing, walking, jumping and
// growing: after every step the world's contacts are exactly the pairs whose circles meet.
TEST_F(Physics, ContactsMatchAPlainTestOfEveryPairWhileThingsMoveJumpAndGrow) {
    struct Body {
        gw::CircleCollider2D* c;
        Vec2 v;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-8, 8), unit(-1, 1), small(0.05f, 0.4f), big(1.2f, 3.0f);
    std::vector<Body> bodies;
    for (int i = 0; i < 80; ++i) {
        ObjectRef o = scene.spawn("b" + std::to_string(i), {pos(rng), pos(rng), 0});
        const float r = i % 8 == 0 ? big(rng) : small(rng);
        auto& c = o->addComponent<gw::CircleCollider2D>([&](gw::CircleCollider2D& k) {
            k.radius = r;
            k.isTrigger = i % 2 == 0;
        });
        bodies.push_back({&c, i % 4 == 1 ? Vec2{} : Vec2{unit(rng) * 0.3f, unit(rng) * 0.3f}});
    }
    for (int step = 0; step < 300; ++step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            if (i % 4 == 1) continue;  // some stand still: only the others' searches can find them
            gw::Transform& t = b.c->transform();
            Vec3 p = t.position() + Vec3(b.v.x, b.v.y, 0);
            if (std::fabs(p.x) > 9 || std::fabs(p.y) > 9) b.v = {-b.v.x, -b.v.y};
            if ((step + int(i)) % 97 == 0) p = {pos(rng), pos(rng), 0};  // a jump across the field
            t.setPosition(p);
            if ((step + int(i)) % 53 == 0) b.c->radius *= 1.5f;  // grows
            if ((step + int(i)) % 59 == 0) b.c->radius /= 1.5f;  // and shrinks
        }
        scene.step();
        for (size_t i = 0; i < bodies.size(); ++i)
            for (size_t j = i + 1; j < bodies.size(); ++j) {
                const gw::CircleCollider2D& a = *bodies[i].c;
                const gw::CircleCollider2D& b = *bodies[j].c;
                if (!a.isTrigger && !b.isTrigger) continue;
                const Vec3 d = b.transform().position() - a.transform().position();
                const float rr = a.radius + b.radius;
                const bool meet = d.x * d.x + d.y * d.y <= rr * rr;
                if (physics.isTouching(a, b) != meet) {
                    ADD_FAILURE() << "step " << step << ": b" << i << " and b" << j << " should "
                                  << (meet ? "" : "not ") << "touch";
                    return;
                }
            }
    }
}

// A small collider set down touching one that stands still, on either side of x = 2 and y = 2
// (where grid cells may meet): the enter comes in the next step wherever they stand.
TEST_F(Physics, ACircleSetDownBesideAStillOneMeetsItAcrossAnyEdge) {
    for (float at : {1.9f, 1.95f, 2.05f, 2.1f}) {
        for (Vec2 side : {Vec2{0.55f, 0}, Vec2{-0.55f, 0}, Vec2{0, 0.55f}, Vec2{0, -0.55f}}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(side.x) + "," + std::to_string(side.y));
            support::TestScene s;
            ObjectRef still = s.spawn("still", {at, at, 0});
            auto& a = still->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) {
                c.radius = 0.3f;
                c.isTrigger = true;
            });
            s.step();
            ObjectRef comer = s.spawn("comer", {at + side.x, at + side.y, 0});
            auto& b = comer->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& c) { c.radius = 0.3f; });
            s.step();
            EXPECT_TRUE(s.physics().isTouching(a, b));
        }
    }
}

// A circle creeping up by far less than the gap each step must enter on the very step the shapes
// first meet.
TEST_F(Physics, ACircleCreepingUpEntersOnTheStepTheShapesMeet) {
    make("zone", {0, 0, 0}, true).radius = 0.5f;
    auto& walker = make("walker", {1.0003f, 0, 0}, false);
    walker.radius = 0.5f;
    scene.step();
    ASSERT_EQ(count("zone enter walker"), 0);
    float x = 1.0003f;
    int metAt = -1, enteredAt = -1;
    for (int k = 1; k <= 60 && enteredAt < 0; ++k) {
        x -= 1e-5f;
        walker.transform().setPosition({x, 0, 0});
        scene.step();
        if (metAt < 0 && x * x <= 1.0f) metAt = k;  // the exact test on these shapes
        if (count("zone enter walker") > 0) enteredAt = k;
    }
    EXPECT_GT(metAt, 1);
    EXPECT_EQ(enteredAt, metAt);
}

// A collider set down far away is tested only against the colliders near where it landed.
TEST_F(Physics, AColliderSetDownFarAwayIsTestedOnlyAgainstItsNeighbours) {
    make("far zone", {300, 0, 0}, true).radius = 0.5f;
    auto& jumper = make("jumper", {0, 0, 0}, false);
    jumper.radius = 0.2f;
    scene.step();
    EXPECT_EQ(physics.candidatePairCount(), 0u);
    jumper.transform().setPosition({100, 0, 0});
    scene.step();
    EXPECT_EQ(physics.candidatePairCount(), 0u);
    jumper.transform().setPosition({299.5f, 0, 0});
    scene.step();
    EXPECT_EQ(physics.candidatePairCount(), 1u);
    EXPECT_EQ(count("far zone enter jumper"), 1);
}

// Slow motion: small circles creeping, big ones sweeping over small ones that stand still (the
// still one must notice the big one's move), and colliders leaving and coming back in between.
// After every step the contacts are exactly the pairs whose circles meet, seen from both sides.
TEST_F(Physics, SlowMovesStillMeetOnTheStep) {
    struct Case {
        const char* what;
        float smallSpeed, bigSpeed;
    };
    const Case cases[] = {{"small and big creep", 0.004f, 0.006f}, {"big ones sweep over still ones", 0.0f, 0.02f}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        support::TestScene s;
        struct Body {
            gw::CircleCollider2D* c;
            Vec2 v;
        };
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-6, 6), unit(-1, 1), small(0.1f, 0.4f), big(1.5f, 2.5f);
        std::vector<Body> bodies;
        for (int i = 0; i < 90; ++i) {
            const bool isBig = i % 9 == 0;
            ObjectRef o = s.spawn("b" + std::to_string(i), {pos(rng), pos(rng), 0});
            auto& c = o->addComponent<gw::CircleCollider2D>([&](gw::CircleCollider2D& k) {
                k.radius = isBig ? big(rng) : small(rng);
                k.isTrigger = isBig || i % 3 == 0;
            });
            const float speed = isBig ? cs.bigSpeed : cs.smallSpeed;
            bodies.push_back({&c, Vec2{unit(rng) * speed, unit(rng) * speed}});
        }
        for (int step = 0; step < 400; ++step) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                Body& b = bodies[i];
                gw::Transform& t = b.c->transform();
                Vec3 p = t.position() + Vec3(b.v.x, b.v.y, 0);
                if (std::fabs(p.x) > 7 || std::fabs(p.y) > 7) b.v = {-b.v.x, -b.v.y};
                t.setPosition(p);
                if ((step + int(i)) % 89 == 0) b.c->setEnabled(!b.c->enabled());  // leaves, comes back
            }
            s.step();
            for (size_t i = 0; i < bodies.size(); ++i) {
                const gw::CircleCollider2D& a = *bodies[i].c;
                std::vector<Collider2D*> expected;
                for (size_t j = 0; j < bodies.size(); ++j) {
                    const gw::CircleCollider2D& b = *bodies[j].c;
                    if (j == i || (!a.isTrigger && !b.isTrigger) || !a.enabled() || !b.enabled()) continue;
                    const Vec3 d = b.transform().position() - a.transform().position();
                    const float rr = a.radius + b.radius;
                    const bool meet = d.x * d.x + d.y * d.y <= rr * rr;
                    if (meet) expected.push_back(bodies[j].c);
                    if (s.physics().isTouching(a, b) != meet) {
                        ADD_FAILURE() << "step " << step << ": b" << i << " and b" << j << " should "
                                      << (meet ? "" : "not ") << "touch";
                        return;
                    }
                }
                ASSERT_EQ(a.overlapping(), expected) << "step " << step << ": b" << i;
            }
        }
    }
}

// The search files small colliders in a grid that spans them all: pairs far out (past where cell
// numbers stay small, or with the grid's cells widened to span colliders far apart) still meet,
// and only their own partners.
TEST_F(Physics, PairsFarOutAndFarApartMeetOnlyTheirPartners) {
    const Vec2 spots[] = {{0, 0}, {1.0e5f, 0}, {-4.0e5f, 3.0e5f}, {2.0e6f, 2.0e6f}, {-3.0e7f, 0}};
    std::vector<std::pair<gw::CircleCollider2D*, gw::CircleCollider2D*>> pairs;
    for (size_t n = 0; n < std::size(spots); ++n) {
        const Vec2 at = spots[n];
        auto& zone = make("zone" + std::to_string(n), {at.x, at.y, 0}, true);
        zone.radius = 0.5f;
        // A quarter unit beside it (or on it, where floats are that far apart), touching it.
        auto& walker = make("walker" + std::to_string(n), {at.x + 0.25f, at.y, 0}, false);
        walker.radius = 0.2f;
        pairs.push_back({&zone, &walker});
    }
    scene.step();
    for (size_t n = 0; n < pairs.size(); ++n) {
        SCOPED_TRACE("spot " + std::to_string(n));
        EXPECT_EQ(count("zone" + std::to_string(n) + " enter walker" + std::to_string(n)), 1);
        EXPECT_EQ(pairs[n].first->overlapping(), std::vector<Collider2D*>{pairs[n].second});
    }
    EXPECT_EQ(contacts().size(), 2 * pairs.size());  // each enter heard by both sides, nothing else
}

// A trigger meeting thousands at once holds a long run of links; after it leaves them, the room
// it held serves the small runs of others, and no two runs ever share room: every collider's
// contacts stay its own through it all.
TEST_F(Physics, AWideTriggersLinksAndTheRoomItLeavesServeEveryContactRight) {
    constexpr int kCols = 150, kRows = 120;  // 18,000 walkers: more links than fit in one page
    std::vector<gw::CircleCollider2D*> walkers;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjectRef o = scene.spawn("w", {-30.0f + 0.4f * float(c), -24.0f + 0.4f * float(r), 0});
            walkers.push_back(
                &o->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& k) { k.radius = 0.05f; }));
        }
    ObjectRef zoneObject = scene.spawn("zone");
    auto& zone = zoneObject->addComponent<gw::CircleCollider2D>([](gw::CircleCollider2D& k) {
        k.radius = 100.0f;
        k.isTrigger = true;
    });
    scene.step();
    EXPECT_EQ(zone.overlapping().size(), walkers.size());

    // Small triggers over a few walkers each, made while the wide one is away: their runs come
    // from the room it left.
    zoneObject->transform.setPosition({1000, 1000, 0});
    scene.step();
    EXPECT_TRUE(zone.overlapping().empty());
    std::vector<gw::CircleCollider2D*> sparks;
    for (int k = 0; k < 400; ++k) {
        const gw::Vec3 at = walkers[size_t(k) * 37 % walkers.size()]->transform().position();
        ObjectRef o = scene.spawn("spark", at + gw::Vec3{0.2f, 0.0f, 0});
        sparks.push_back(&o->addComponent<gw::CircleCollider2D>([k](gw::CircleCollider2D& s) {
            s.radius = k % 3 == 0 ? 0.9f : 0.3f;  // some meet a dozen or more, the others two to six
            s.isTrigger = true;
        }));
    }
    zoneObject->transform.setPosition({0, 0, 0});
    scene.step();

    EXPECT_EQ(zone.overlapping().size(), walkers.size() + sparks.size());
    for (size_t k = 0; k < sparks.size(); ++k) {
        std::vector<Collider2D*> expected;
        for (gw::CircleCollider2D* w : walkers) {
            const Vec3 d = w->transform().position() - sparks[k]->transform().position();
            const float rr = w->radius + sparks[k]->radius;
            if (d.x * d.x + d.y * d.y <= rr * rr) expected.push_back(w);
        }
        for (gw::CircleCollider2D* s : sparks) {
            if (s == sparks[k]) continue;
            const Vec3 d = s->transform().position() - sparks[k]->transform().position();
            const float rr = s->radius + sparks[k]->radius;
            if (d.x * d.x + d.y * d.y <= rr * rr) expected.push_back(s);
        }
        expected.push_back(&zone);
        std::vector<Collider2D*> got = sparks[k]->overlapping();
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "spark " << k;
    }
}
