// Buttons and text input fields driven by scripted pointer, key and text input.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "support/test_scene.h"

namespace ctl {
/// Counts the calls that controls make by name.
class ControlsProbe final : public gw::Component {
public:
    // Test bodies read the two counters directly. They are kept apart so that a button call and an
    // end-of-edit call cannot be mistaken for each other.
    int pings = 0;
    int edits = 0;
    void Ping() { ++pings; }
    void Edited() { ++edits; }
};
}  // namespace ctl

// Registration is what lets a control reach these methods by name, so the strings "Ping" and
// "Edited" assigned in the tests must match the names listed here.
GW_COMPONENT(ctl::ControlsProbe, GW_FIELDS(pings, edits), GW_METHODS(Ping, Edited))

namespace {

using gw::InputEvent;
using gw::ObjectRef;
using gw::Vec2;

class Controls : public ::testing::Test {
protected:
    support::TestScene scene;
    Controls() { scene.add<gw::Camera>(scene.spawn("Main Camera")); }

    // Injects one event and steps the scene once, so its effect can be checked as soon as the call
    // returns. Because world is set, the position is in the same units as the spawn positions.
    void send(InputEvent::Kind kind, Vec2 at = {}, std::string name = {}, std::string text = {}) {
        InputEvent e;
        e.kind = kind;
        e.world = true;
        e.pos = at;
        e.name = std::move(name);
        e.text = std::move(text);
        scene.input().inject(e);
        scene.step();
    }
    void type(std::string text) { send(InputEvent::Kind::Text, {}, {}, std::move(text)); }
    // Press and release are handled in separate steps, so one key costs two frames.
    void key(const char* name) {
        send(InputEvent::Kind::KeyDown, {}, name);
        send(InputEvent::Kind::KeyUp, {}, name);
    }

    /// An input field at `at` with the usual "Text" and "Placeholder" child labels.
    gw::InputField& field(const char* name, Vec2 at) {
        ObjectRef go = scene.spawn(name, {at.x, at.y, 0});
        // The box reaches 0.25 above and below the centre, so fields placed 1 unit apart do not
        // overlap and a click hits just one of them.
        scene.add<gw::BoxCollider2D>(go).size = {2, 0.5f};
        scene.add<gw::Text>(scene.spawn("Text", {}, go));
        scene.add<gw::Text>(scene.spawn("Placeholder", {}, go)).text = "Enter a number";
        return scene.add<gw::InputField>(go);
    }
};

// Filtering goes character by character and keeps what fits. For "-12a-3" as an integer the
// leading minus stays, the letter and the second minus are dropped, and "-123" remains. A limit of
// 0 means no limit.
TEST_F(Controls, TypingFollowsContentTypeAndLimit) {
    struct Case {
        const char* contentType;
        int limit;
        const char* typed;
        const char* text;
    } cases[] = {
        {"standard", 0, "ab c", "ab c"},
        {"integer", 0, "-12a-3", "-123"},
        {"integer", 0, "4-2", "42"},
        {"decimal", 0, "-1.2.5x", "-1.25"},
        {"standard", 3, "abcdef", "abc"},
        {"standard", 2, "\xc3\xa9\xc3\xa8\xc3\xa0", "\xc3\xa9\xc3\xa8"},  // counted in characters
        {"standard", 0, "a\tb\n\x7f", "ab"},
    };
    // Fields from earlier cases stay in the scene, so each case gets its own height, from 4 down
    // to -2.
    float y = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto& f = field("field", {0, y});
        f.contentType = c.contentType;
        f.characterLimit = c.limit;
        scene.click({0, y});
        ASSERT_TRUE(f.isFocused());
        type(c.typed);
        EXPECT_EQ(f.text, c.text);
        y -= 1.0f;
    }
}

// The accented letter takes two bytes in UTF-8. Backspace has to remove both, or half a character
// would be left after the "a".
TEST_F(Controls, BackspaceAndReturnEndEditingWithOneMessage) {
    auto& f = field("field", {0, 0});
    auto& probe = scene.add<ctl::ControlsProbe>(scene.spawn("panel"));
    f.onEndEditTarget = probe.object();
    f.onEndEditMethod = "Edited";
    scene.click({0, 0});
    type("a\xc3\xa9");
    key("Backspace");
    EXPECT_EQ(f.text, "a");
    key("Return");
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(probe.edits, 1);
    // The field lost focus with the first Return, so this text is ignored and the second Return
    // sends no further message.
    type("zz");
    key("Return");
    EXPECT_EQ(f.text, "a");
    EXPECT_EQ(probe.edits, 1);
}

TEST_F(Controls, PressElsewhereEndsEditingAndMovesFocus) {
    auto& a = field("a", {0, 2});
    auto& b = field("b", {0, -2});
    auto& probeA = scene.add<ctl::ControlsProbe>(a.object());
    auto& probeB = scene.add<ctl::ControlsProbe>(b.object());
    a.onEndEditMethod = b.onEndEditMethod = "Edited";  // unset target: the field's own object
    scene.click({0, 2});
    type("1");
    scene.click({0, -2});
    EXPECT_FALSE(a.isFocused());
    EXPECT_TRUE(b.isFocused());
    // Nobody pressed Return in the first field: losing focus to another field is enough to send
    // its message.
    EXPECT_EQ(probeA.edits, 1);
    type("2");
    EXPECT_EQ(a.text, "1");
    EXPECT_EQ(b.text, "2");
    // Nothing lies at this point, so focus is dropped without moving to another field. The first
    // field's count must stay at 1, since its editing ended earlier.
    scene.click({6, 0});
    EXPECT_FALSE(b.isFocused());
    EXPECT_EQ(probeB.edits, 1);
    EXPECT_EQ(probeA.edits, 1);
}

TEST_F(Controls, ShowsTextCaretAndPlaceholder) {
    auto& f = field("field", {0, 0});
    scene.step();
    // The helper never assigns these two references. The field finds its child labels itself, and
    // this must have happened after one step, because the lines below dereference them.
    ASSERT_TRUE(f.textComponent && f.placeholderComponent) << "child labels not found";
    const gw::Text& label = *f.textComponent;
    const gw::Text& hint = *f.placeholderComponent;
    EXPECT_TRUE(hint.enabled());
    EXPECT_EQ(label.text, "");
    scene.click({0, 0});
    type("ab");
    // The caret is a bar appended to the label while the field has focus. It disappears again when
    // editing ends.
    EXPECT_EQ(label.text, "ab|");
    EXPECT_FALSE(hint.enabled());
    key("Return");
    EXPECT_EQ(label.text, "ab");
    f.text = "";
    scene.step();
    EXPECT_TRUE(hint.enabled());
    f.text = "7";  // code writes the field, the label follows
    scene.step();
    EXPECT_EQ(label.text, "7");
    EXPECT_FALSE(hint.enabled());
}

TEST_F(Controls, ButtonCallsItsTargetOnClickOnly) {
    auto& probe = scene.add<ctl::ControlsProbe>(scene.spawn("Instance_Point"));
    ObjectRef go = scene.spawn("StartButton", {2, 0, 0});
    scene.add<gw::BoxCollider2D>(go);
    auto& button = scene.add<gw::Button>(go);
    button.target = probe.object();
    button.method = "Ping";

    scene.click({2, 0});
    EXPECT_EQ(probe.pings, 1);

    send(InputEvent::Kind::PointerDown, {2, 0});  // pressed on it, released elsewhere
    send(InputEvent::Kind::PointerUp, {-5, 0});
    EXPECT_EQ(probe.pings, 1);

    // The click is the same one that raised the count at the start, so the switch alone accounts
    // for the missing call.
    button.interactable = false;
    scene.click({2, 0});
    EXPECT_EQ(probe.pings, 1);
}

TEST_F(Controls, ButtonWithoutTargetCallsItsOwnObjectAndReportsBadMethods) {
    ObjectRef go = scene.spawn("Exit", {0, 0, 0});
    scene.add<gw::BoxCollider2D>(go);
    auto& own = scene.add<ctl::ControlsProbe>(go);
    auto& button = scene.add<gw::Button>(go);
    button.method = "Ping";
    scene.click({0, 0});
    EXPECT_EQ(own.pings, 1);

    gw::Log::clear();
    button.method = "NoSuchMethod";
    scene.click({0, 0});
    EXPECT_TRUE(gw::Log::contains("NoSuchMethod"));

    // A target that was set and then destroyed is not the same as one never set. The button must
    // log the loss and not fall back on its own object, so the count there stays at 1.
    ObjectRef gone = scene.spawn("gone");
    button.target = gone;
    button.method = "Ping";
    scene.engine().destroy(gone);
    // Destroying takes effect at the end of a frame, so a step is needed before the target is
    // really gone.
    scene.step();
    gw::Log::clear();
    scene.click({0, 0});
    EXPECT_TRUE(gw::Log::contains("target object is gone"));
    EXPECT_EQ(own.pings, 1);
}

}  // namespace
