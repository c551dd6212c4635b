// The event channel: delivery in published order and subscription order, never to a removed
// listener, a listener added meanwhile waits for the next event, and
// an event published by a listener is delivered whole before the outer one goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/test_scene.h"

namespace {

struct Ping {
    int n = 0;
};
struct Pong {
    int n = 0;
};

class Listener final : public gw::Component {};

class EventChannel : public ::testing::Test {
protected:
    support::TestScene scene;
    gw::Events& events = scene.engine().events();
    std::vector<std::string> heard;

    Listener& listener(const std::string& name) {
        return scene.add<Listener>(scene.spawn(name));
    }
    void hear(Listener& l, const std::string& name) {
        events.subscribe<Ping>(l, [this, name](const Ping& p) { heard.push_back(name + std::to_string(p.n)); });
    }
};

TEST_F(EventChannel, PublishedOrderThenSubscriptionOrder) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    hear(b, "b");
    hear(a, "a");
    events.publish(Ping{1});
    events.publish(Ping{2});
    events.publish(Pong{3});  // nobody listens to this type
    EXPECT_EQ(heard, (std::vector<std::string>{"b1", "a1", "b2", "a2"}));
}

TEST_F(EventChannel, ARemovedListenerIsNeverCalledAgain) {
    Listener& a = listener("a");
    gw::ObjectRef bObject = scene.spawn("b");
    Listener& b = scene.add<Listener>(bObject);
    hear(a, "a");
    hear(b, "b");
    scene.destroy(bObject);
    events.publish(Ping{1});  // destroyed this frame: still there until the frame ends, as any object
    scene.step();
    events.publish(Ping{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(events.listeners<Ping>(), 1u);
}

TEST_F(EventChannel, ASubscriptionDuringADeliveryHearsTheNextEvent) {
    Listener& a = listener("a");
    Listener& late = listener("late");
    events.subscribe<Ping>(a, [&](const Ping& p) {
        heard.push_back("a" + std::to_string(p.n));
        if (p.n == 1) hear(late, "late");
    });
    events.publish(Ping{1});
    events.publish(Ping{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST_F(EventChannel, AnEventPublishedByAListenerIsDeliveredFirst) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    events.subscribe<Ping>(a, [&](const Ping&) {
        heard.push_back("ping-a");
        events.publish(Pong{});
    });
    events.subscribe<Pong>(b, [&](const Pong&) { heard.push_back("pong-b"); });
    events.subscribe<Ping>(b, [&](const Ping&) { heard.push_back("ping-b"); });
    events.publish(Ping{});
    EXPECT_EQ(heard, (std::vector<std::string>{"ping-a", "pong-b", "ping-b"}));
}

TEST_F(EventChannel, ASceneChangeDropsTheScenesListeners) {
    Listener& a = listener("a");
    hear(a, "a");
    ASSERT_EQ(scene.load("test/physics_empty"), "");
    events.publish(Ping{1});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(events.listeners<Ping>(), 0u);
}

}  // namespace
