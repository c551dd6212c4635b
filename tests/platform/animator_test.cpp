// Animator: transitions, the attack-once pattern of the game code, holds and exit times,
// layer weights, curves, the game's own fade and pulse controllers, bad files and the dump.
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "tests/support/stale_policy.h"
#include "tests/support/test_scene.h"

namespace {

using gw::Animator;
using gw::ObjectRef;
using gw::SpriteRenderer;

/// What enemies, knights and the mage do each frame: once the attack shows, clear "attack".
class Striker : public gw::Component {
public:
    gw::Ref<Animator> anim;

private:
    void Update() override {
        if (anim->currentStateName() == "Attack") anim->SetBool("attack", false);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    support::TestScene scene;

    /// An object with a sprite renderer and an animator playing `controller`.
    Animator& animated(const char* controller, ObjectRef obj = {}) {
        if (!obj) obj = scene.spawn("anim");
        if (!obj->getComponent<SpriteRenderer>()) scene.add<SpriteRenderer>(obj);
        auto& a = scene.add<Animator>(obj);
        a.controller = controller;
        return a;
    }
    static const std::string& sprite(const Animator& a) {
        return a.gameObject().getComponent<SpriteRenderer>()->sprite.path;
    }
};

TEST_F(AnimatorTest, BoolTransitionFiresInTheNextUpdate) {
    Animator& a = animated("test/enemy");
    scene.step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk0.svg");

    a.SetBool("walk", true);
    EXPECT_TRUE(a.GetBool("walk"));
    EXPECT_EQ(a.currentStateName(), "Idle");  // not before the animator's Update
    scene.step();
    EXPECT_EQ(a.currentStateName(), "Walk");
    scene.step(6);  // 0.12 s at 10 frames per second: the second frame
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk1.svg");
    scene.step(15);  // 0.42 s: the four-frame cycle started over
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk0.svg");

    a.SetBool("walk", false);
    scene.step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk0.svg");
}

// The owner clears "attack" once "Attack" shows; whichever of the two updates first, each
// strike plays the attack exactly once, to its end, then the state machine leaves it.
TEST_F(AnimatorTest, AttackPlaysOncePerStrikeWhateverTheUpdateOrder) {
    for (bool strikerFirst : {true, false}) {
        SCOPED_TRACE(strikerFirst ? "owner updates first" : "animator updates first");
        ObjectRef obj = scene.spawn("enemy");
        scene.add<SpriteRenderer>(obj);
        Striker* striker = strikerFirst ? &scene.add<Striker>(obj) : nullptr;
        Animator& a = animated("test/enemy", obj);
        if (!striker) striker = &scene.add<Striker>(obj);
        striker->anim = gw::Ref<Animator>(&a);
        scene.step();

        for (int strike = 0; strike < 2; ++strike) {
            a.SetBool("attack", true);
            int entries = 0, framesInAttack = 0;
            bool was = false;
            bool sawSecondFrame = false;
            for (int f = 0; f < 30; ++f) {
                scene.step();
                const bool in = a.isInState("Attack");
                entries += in && !was;
                framesInAttack += in;
                sawSecondFrame |= in && sprite(a) == "enemies/enemy1_attack1.svg";
                was = in;
            }
            EXPECT_EQ(entries, 1);
            EXPECT_NEAR(framesInAttack, 10, 1);  // two frames at 10 per second
            EXPECT_TRUE(sawSecondFrame);
            EXPECT_FALSE(a.GetBool("attack"));
            EXPECT_EQ(a.currentStateName(), "Idle");
        }
    }
}

TEST_F(AnimatorTest, NonLoopingStateHoldsItsLastFrameAndAnyDoesNotRestartIt) {
    Animator& a = animated("test/enemy");
    a.SetBool("walk", true);
    scene.step(3);
    a.SetBool("dead", true);  // "Any" -> "Dead" keeps holding while "dead" stays true
    scene.step(50);
    EXPECT_EQ(a.currentStateName(), "Dead");
    EXPECT_EQ(sprite(a), "enemies/enemy1_dead1.svg");
    EXPECT_GT(a.normalizedTime(), 4.0f);
}

TEST_F(AnimatorTest, PlayEntersAtOnceRestartsAndLeavesAtTheExitTime) {
    Animator& a = animated("test/enemy");
    scene.step();
    a.Play("Attack");
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_EQ(sprite(a), "enemies/enemy1_attack0.svg");
    scene.step(6);
    a.Play("Attack");  // a second play starts the state over
    EXPECT_FLOAT_EQ(a.currentStateTime(), 0.0f);
    scene.step(9);  // 0.18 s of 0.2
    EXPECT_EQ(a.currentStateName(), "Attack");
    scene.step(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, UpperLayerWithWeightReplacesTheFrames) {
    Animator& a = animated("test/enemy");
    scene.step();
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.0f);  // an upper layer starts without weight
    EXPECT_EQ(a.currentStateName(1), "Guard");
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk0.svg");

    a.SetLayerWeight(1, 1.0f);
    scene.step();
    EXPECT_EQ(sprite(a).substr(0, 14), "enemies/enemy2");
    a.SetLayerWeight(1, 0.0f);
    scene.step();
    EXPECT_EQ(sprite(a), "enemies/enemy1_walk0.svg");
}

TEST_F(AnimatorTest, CurvesDriveChildAndOwnObjectAndGiveBackWhatTheyTook) {
    ObjectRef obj = scene.spawn("anim");
    ObjectRef body = scene.spawn("body", {0.0f, 0.3f, 0.0f}, obj);
    scene.add<SpriteRenderer>(body);
    auto& own = scene.add<SpriteRenderer>(obj);
    own.color = {1, 1, 1, 0.8f};
    obj->transform.setLocalScale({-1.5f, 1.5f, 1.0f});  // mirrored
    Animator& a = animated("test/curves", obj);

    scene.step(25);  // 0.5 s: the bob is at its top
    EXPECT_NEAR(body->transform.localPosition().y, 1.3f, 1e-3f);
    body->transform.setLocalPosition({2.0f, body->transform.localPosition().y, 0.0f});  // code moves it meanwhile
    scene.step(25);  // 1 s: back down, and the loop starts over
    EXPECT_NEAR(body->transform.localPosition().y, 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(body->transform.localPosition().x, 2.0f);
    scene.step(5);

    a.SetBool("fade", true);
    scene.step(11);                                               // "Fade" 0.2 s in: half way
    EXPECT_NEAR(body->transform.localPosition().y, 0.3f, 1e-4f);  // the bob's offset is taken back
    EXPECT_NEAR(own.color.a, 0.6f, 1e-3f);
    EXPECT_NEAR(obj->transform.localScale().x, -1.5f, 1e-3f);  // absolute size, mirror kept
    EXPECT_NEAR(obj->transform.localRotation(), 45.0f, 0.1f);
    scene.step(30);  // held at the end
    EXPECT_NEAR(own.color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(obj->transform.localScale().y, 2.0f, 1e-5f);
    EXPECT_NEAR(obj->transform.localScale().x, -2.0f, 1e-5f);

    a.SetBool("fade", false);
    scene.step();
    EXPECT_FLOAT_EQ(own.color.a, 0.8f);
    EXPECT_FLOAT_EQ(obj->transform.localScale().x, -1.5f);
    EXPECT_FLOAT_EQ(obj->transform.localScale().y, 1.5f);
    EXPECT_NEAR(obj->transform.localRotation(), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, CrossfadeFadesInThenToBlackOnOut) {
    Animator& a = animated("crossfade");
    auto& sr = *a.gameObject().getComponent<SpriteRenderer>();
    sr.color = {0, 0, 0, 1};
    scene.step(20);  // 0.4 s of the 0.8 s fade in
    EXPECT_NEAR(sr.color.a, 0.5f, 1e-3f);
    scene.step(40);
    EXPECT_EQ(a.currentStateName(), "In");
    EXPECT_FLOAT_EQ(sr.color.a, 0.0f);

    a.SetBool("out", true);
    scene.step(26);  // 0.5 s of the 1 s fade out
    EXPECT_EQ(a.currentStateName(), "Out");
    EXPECT_NEAR(sr.color.a, 0.5f, 1e-3f);
    scene.step(100);
    EXPECT_FLOAT_EQ(sr.color.a, 1.0f);
    EXPECT_FLOAT_EQ(sr.color.r, 0.0f);
}

TEST_F(AnimatorTest, ButtonSizePulsesAndReturnsToIdle) {
    Animator& a = animated("button_size");
    gw::Transform& tr = a.transform();
    scene.step();
    a.Play("Size");
    EXPECT_TRUE(a.hasState("Size"));
    scene.step(9);  // 0.18 s: near the top of the pulse
    EXPECT_NEAR(tr.localScale().x, 1.35f, 0.02f);
    scene.step(10);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(tr.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tr.localScale().y, 1.0f);
}

// Each broken controller: one error line naming the file and the fault, a still animator,
// and calls on it that do nothing.
TEST_F(AnimatorTest, BadControllersAreLoggedOnceAndLeaveTheAnimatorStill) {
    struct Case {
        const char* controller;
        const char* message;
    } cases[] = {
        {"test/no_such_file", "data/animations/test/no_such_file.json: no such controller file"},
        {"test/bad_json", "data/animations/test/bad_json.json: not valid JSON"},
        {"test/bad_to_state",
         "data/animations/test/bad_to_state.json: layer \"Base\": transition 0: unknown state \"Jump\" in \"to\""},
        {"test/bad_sprite",
         "bad_sprite.json: layer \"Base\": state \"A\": frame 0: sprite data/sprites/enemies/no_such_sprite.svg does "
         "not exist"},
        {"test/bad_param", "bad_param.json: layer \"Base\": transition 0: unknown parameter \"run\" in \"when\""},
        {"test/bad_curve", "bad_curve.json: layer \"Base\": state \"A\": unknown curve \"colour.a\""},
        {"test/bad_key", "bad_key.json: layer \"Base\": transition 0: unknown key \"exittime\""},
        {"test/bad_default", "bad_default.json: layer \"Base\": unknown default state \"Run\""},
        {"", "no controller given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        gw::Log::clear();
        Animator& a = animated(c.controller);
        scene.step(3);
        a.SetBool("walk", true);
        a.Play("Attack");
        a.SetLayerWeight(1, 1.0f);
        scene.step();
        int lines = 0;
        for (const auto& l : gw::Log::lines()) lines += l.text.find("Animator on") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(gw::Log::contains(c.message)) << (gw::Log::lines().empty() ? "" : gw::Log::lines()[0].text);
        EXPECT_FALSE(a.ready());
        EXPECT_EQ(a.currentStateName(), "");
        EXPECT_FALSE(a.GetBool("walk"));
    }
}

TEST_F(AnimatorTest, EveryGameControllerLoads) {
    gw::Assets& assets = scene.engine().assets();
    const auto files = assets.list("animations", ".json");
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        if (f.rfind("animations/test/", 0) == 0) continue;  // the broken ones are on purpose
        EXPECT_EQ(gw::checkAnimatorController(assets, f.substr(std::string("animations/").size())), "");
    }
}

TEST_F(AnimatorTest, MissingTargetChildIsLoggedAndTheRestStillPlays) {
    gw::Log::clear();
    Animator& a = animated("test/curves");  // "Bob" animates the child "body", absent here
    scene.step();
    EXPECT_TRUE(gw::Log::contains("state target \"body\" is not a child of this object"));
    a.SetBool("fade", true);
    scene.step(30);
    EXPECT_FLOAT_EQ(a.gameObject().getComponent<SpriteRenderer>()->color.a, 0.2f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOncePerNameAndIgnored) {
    Animator& a = animated("test/enemy");
    scene.step();
    gw::Log::clear();
    for (int i = 0; i < 3; ++i) a.SetBool("atack", true);
    a.SetBool("run", true);
    a.Play("Jump");
    a.Play("Jump");
    EXPECT_FALSE(a.GetBool("atack"));
    ASSERT_EQ(gw::Log::lines().size(), 4u);  // "atack" for SetBool and GetBool, "run", "Jump"
    EXPECT_TRUE(gw::Log::contains("no parameter \"atack\"; SetBool ignored"));
    EXPECT_TRUE(gw::Log::contains("no state \"Jump\" on layer 0; Play ignored"));
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.hasParameter("run"));
    EXPECT_TRUE(a.hasParameter("dead"));

    const support::QuietStaleHandles quiet;
    gw::Ref<Animator> none;  // calls through an empty handle reach a still stand-in
    none->SetBool("walk", true);
    none->Play("Walk");
    EXPECT_EQ(none->currentStateName(), "");
}

TEST_F(AnimatorTest, DumpShowsBoolsAndCurrentStates) {
    Animator& a = animated("test/enemy");
    a.SetBool("walk", true);
    scene.step(2);
    nlohmann::json entry = nlohmann::json::object();
    a.dumpState(entry);
    EXPECT_EQ(entry["bools"], nlohmann::json({{"walk", true}, {"dead", false}, {"attack", false}}));
    EXPECT_EQ(entry["states"], nlohmann::json({"Walk", "Guard"}));
}

}  // namespace
