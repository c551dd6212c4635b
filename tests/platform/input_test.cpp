// Pointer, keys and virtual buttons; pointer callbacks on colliders; scripted input; SDL events.
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/test_scene.h"

using gw::InputEvent;
using gw::ObjectRef;
using gw::Vec2;
using gw::Vec3;
using Kind = gw::InputEvent::Kind;

namespace {

/// Pointer callbacks of every listener, in order: "a:Down".
std::vector<std::string>& heard() {
    // A function-local static outlives each test, so SetUp and frame() both clear it; without
    // that, entries of an earlier test or frame would show up in the next comparison.
    static std::vector<std::string> v;
    return v;
}

// Writes each callback down under the name of its object, not of the component, so two listeners
// on one object leave identical entries. Not final, because SelfRemover builds on it.
class Listener : public gw::Component {
protected:
    void OnMouseOver() override { note("Over"); }
    void OnMouseExit() override { note("Exit"); }
    void OnMouseDown() override { note("Down"); }
    void OnMouseUp() override { note("Up"); }
    void OnMouseUpAsButton() override { note("UpAsButton"); }
    void note(const char* what) { heard().push_back(gameObject().name() + ":" + what); }
};

/// A button that removes itself when pressed.
class SelfRemover final : public Listener {
protected:
    // The base call comes first so that the press is noted while the object is certainly still
    // there; only then is the removal asked for.
    void OnMouseDown() override {
        Listener::OnMouseDown();
        destroy(object());
    }
};

// Leaves the event's world flag at its default, so pos is taken in world units. A test that wants
// pixels clears the flag itself, as PositionThroughTheMainCamera does.
InputEvent pointer(Kind k, Vec2 world) {
    InputEvent e;
    e.kind = k;
    e.pos = world;
    return e;
}
// Serves keys and virtual buttons alike: the kind decides which of the two the name refers to.
InputEvent named(Kind k, std::string name) {
    InputEvent e;
    e.kind = k;
    e.name = std::move(name);
    return e;
}

// Each test gets a fixture, and so a scene and input state, of its own. Only the list behind
// heard() and the log are shared between tests, which is why SetUp empties those two.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        gw::Log::clear();
    }
    // Puts the collider and the listener on the same object, which is where the pointer callbacks
    // arrive. With the default radius a target at x = 3 covers 2.5 to 3.5.
    ObjectRef target(const std::string& name, Vec3 pos, float radius = 0.5f) {
        ObjectRef o = scene.spawn(name, pos);
        scene.add<gw::CircleCollider2D>(o).radius = radius;
        scene.add<Listener>(o);
        return o;
    }
    /// Injects the events, runs one frame and returns what the listeners heard in it.
    std::vector<std::string> frame(std::initializer_list<InputEvent> events = {}) {
        // The order matters: the list is emptied first, the events are injected before the step
        // that is to handle them, and the result is a copy, so the next call's clear does not
        // touch it.
        heard().clear();
        for (const auto& e : events) scene.input().inject(e);
        scene.step();
        return heard();
    }
    // Must stay declared before the reference below, since members are initialised in declaration
    // order and that reference is taken from the scene.
    support::TestScene scene;
    gw::Input& in = scene.input();
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(Pointer, EdgesLastOneFrame) {
    // The events injected before one step and what every query must answer after it. Down and up
    // are the edges of that frame; held is the state the frame reads.
    struct Frame {
        std::vector<InputEvent> events;
        bool down, held, up, escapeHeld, returnDown, returnUp, jumpDown, jump, jumpUp;
    };
    // The rows run on one input object, so each starts from the state the one before left: Escape
    // pressed in row 1 reads as held until row 4 releases it. Space drives the "Jump" button in
    // rows 2 and 3. Mouse and keys differ on a tap: in row 5 the mouse button shows both edges but
    // is not held, while in row 7 the tapped Escape does read as held.
    const Frame frames[] = {
        {{pointer(Kind::PointerDown, {0, 0}), named(Kind::KeyDown, "Escape"), named(Kind::KeyDown, "Return")},
         true,
         true,
         false,
         true,
         true,
         false,
         false,
         false,
         false},
        {{named(Kind::KeyDown, "Space")}, false, true, false, true, false, false, true, true, false},
        {{pointer(Kind::PointerUp, {0, 0}), named(Kind::KeyUp, "Return"), named(Kind::KeyUp, "Space")},
         false,
         false,
         true,
         true,
         false,
         true,
         false,
         false,
         true},
        {{named(Kind::KeyUp, "Escape")}, false, false, false, false, false, false, false, false, false},
        // A tap inside one frame shows both edges; a virtual button can be pressed by name.
        {{pointer(Kind::PointerDown, {0, 0}), pointer(Kind::PointerUp, {0, 0}), named(Kind::ButtonDown, "Jump")},
         true,
         false,
         true,
         false,
         false,
         false,
         true,
         true,
         false},
        {{named(Kind::ButtonUp, "Jump")}, false, false, false, false, false, false, false, false, true},
        // Keys tapped within one frame (a slow frame) read as held in it, and only in it.
        {{named(Kind::KeyDown, "Escape"), named(Kind::KeyUp, "Escape"), named(Kind::KeyDown, "Space"),
          named(Kind::KeyUp, "Space")},
         false,
         false,
         false,
         true,
         false,
         false,
         true,
         true,
         true},
        {{}, false, false, false, false, false, false, false, false, false},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        // Injected directly because frame() takes an initializer list and the events here are in a
        // vector.
        for (const auto& e : f.events) in.inject(e);
        scene.step();
        EXPECT_EQ(in.getMouseButtonDown(0), f.down);
        EXPECT_EQ(in.getMouseButton(0), f.held);
        EXPECT_EQ(in.getMouseButtonUp(0), f.up);
        // The pointer stands for button 0 alone, so button 1 must stay quiet in every row.
        EXPECT_FALSE(in.getMouseButtonDown(1));
        EXPECT_EQ(in.getKey("Escape"), f.escapeHeld);
        EXPECT_EQ(in.getKeyDown("Return"), f.returnDown);
        EXPECT_EQ(in.getKeyUp("return"), f.returnUp);  // names in any case
        EXPECT_EQ(in.getButtonDown("Jump"), f.jumpDown);
        EXPECT_EQ(in.getButton("Jump"), f.jump);
        EXPECT_EQ(in.getButtonUp("Jump"), f.jumpUp);
    }
    // Asked twice on purpose: the count below expects a single log line about 'Fly', so the second
    // query must answer false without reporting again.
    EXPECT_FALSE(in.getButton("Fly"));
    EXPECT_FALSE(in.getButton("Fly"));
    EXPECT_FALSE(in.getKey("NoSuchKey"));
    EXPECT_EQ(std::count_if(gw::Log::lines().begin(), gw::Log::lines().end(),
                            [](const gw::LogLine& l) { return l.text.find("'Fly'") != std::string::npos; }),
              1);
    EXPECT_TRUE(gw::Log::contains("no key is named 'NoSuchKey'"));
}

TEST_F(Pointer, NearestTheViewerWinsAndTiesGoToTheLaterCollider) {
    // Smaller z is nearer the viewer. At x = 0.1 both "front" and "back" cover the point and z -1
    // beats z 1; at x = 0.9 "front" has ended at 0.5, while "back", with radius 1, reaches 1.2.
    target("front", {0, 0, -1});
    target("back", {0.2f, 0, 1}, 1.0f);
    // Same depth and overlapping from 4.7 to 5.5, so at x = 5.1 only the order in which they were
    // added can decide.
    target("tieOld", {5, 0, 0});
    target("tieNew", {5.2f, 0, 0});
    // "hidden" hangs under this canvas and lies nearer than "under", so which of the two is picked
    // at (-5, 0) shows whether the canvas counts.
    ObjectRef panel = scene.spawn("panel", {-5, 0, -5});
    auto& canvas = scene.add<gw::Canvas>(panel);
    target("hidden", {-5, 0, -3})->transform.setParent(panel);
    target("under", {-5, 0, 0});
    // At z -9 this would win over "sky" by depth; its layer takes it out of the picking.
    ObjectRef shy = target("shy", {0, 3, -9});
    shy->setLayer(scene.engine().layerIndex("Ignore Raycast"));
    target("sky", {0, 3, 0});

    struct Case {
        Vec2 at;
        const char* picked;
    };
    // With the canvas off, its child is passed over and "under" gets the pointer.
    canvas.setEnabled(false);
    const Case cases[] = {{{0.1f, 0}, "front"}, {{0.9f, 0}, "back"}, {{5.1f, 0}, "tieNew"},
                          {{-5, 0}, "under"},   {{0, 3}, "sky"},     {{9, 4}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked ? c.picked : "nothing");
        // The first frame moves the pointer and takes up the Exit of the previous case's target.
        // The second has no events, so it holds just the Over of what is under the pointer now, or
        // nothing at (9, 4).
        frame({pointer(Kind::PointerMove, c.at)});
        const Heard h = frame();
        EXPECT_EQ(h, c.picked ? Heard{std::string(c.picked) + ":Over"} : Heard{});
    }
    // Switching the canvas back on is enough for its child to be picked again: z -3 is nearer than
    // z 0.
    canvas.setEnabled(true);
    frame({pointer(Kind::PointerMove, {-5, 0})});
    EXPECT_EQ(frame(), Heard{"hidden:Over"});
}

TEST_F(Pointer, CallbacksFollowThePress) {
    ObjectRef a = target("a", {0, 0, 0});
    target("b", {3, 0, 0});
    // Over comes every frame the pointer rests on a collider, not only on entry, so it leads most
    // of the lists below.
    EXPECT_EQ(frame({pointer(Kind::PointerMove, {0, 0})}), (Heard{"a:Over"}));
    EXPECT_EQ(frame({pointer(Kind::PointerDown, {0.1f, 0})}), (Heard{"a:Over", "a:Down"}));
    EXPECT_EQ(frame(), (Heard{"a:Over"}));
    // Released elsewhere: the pressed one hears Up, but not UpAsButton.
    EXPECT_EQ(frame({pointer(Kind::PointerUp, {3, 0})}), (Heard{"a:Exit", "b:Over", "a:Up"}));
    // A press and release within one frame still give the whole sequence, in the order a slower
    // click would.
    EXPECT_EQ(frame({pointer(Kind::PointerDown, {3, 0}), pointer(Kind::PointerUp, {3, 0})}),
              (Heard{"b:Over", "b:Down", "b:Up", "b:UpAsButton"}));
    // Pressed over nothing: nobody hears the release.
    EXPECT_EQ(frame({pointer(Kind::PointerDown, {9, 0})}), (Heard{"b:Exit"}));
    // The release happens over "a", yet "a" hears only Over: Up belongs to the object that was
    // pressed, and the press hit none.
    EXPECT_EQ(frame({pointer(Kind::PointerUp, {0, 0})}), (Heard{"a:Over"}));
    // A collider disabled under the pointer is left.
    a->getComponent<gw::CircleCollider2D>()->setEnabled(false);
    // Exit is heard once, in the first frame after the collider is switched off; the frame after
    // that is silent although the pointer has not moved.
    EXPECT_EQ(frame(), (Heard{"a:Exit"}));
    EXPECT_EQ(frame(), Heard{});
}

TEST_F(Pointer, AButtonThatRemovesItselfOnPress) {
    // SelfRemover is added before the plain Listener, so the removal is asked for while the second
    // component has still to hear the press.
    ObjectRef o = scene.spawn("once", {0, 0, 0});
    scene.add<gw::BoxCollider2D>(o);
    scene.add<SelfRemover>(o);
    scene.add<Listener>(o);
    // Both components give the same entries, hence the pairs. The second Down shows that the
    // removal does not cut the delivery short.
    EXPECT_EQ(frame({pointer(Kind::PointerDown, {0, 0})}), (Heard{"once:Over", "once:Over", "once:Down", "once:Down"}));
    // By the end of the step the object is gone, and the release in the next frame reaches nobody,
    // though the press had a target.
    EXPECT_FALSE(o);
    EXPECT_EQ(frame({pointer(Kind::PointerUp, {0, 0})}), Heard{});
}

TEST_F(Pointer, PositionThroughTheMainCamera) {
    // Without a camera: the default view, half height 5.4 around the origin.
    frame({pointer(Kind::PointerMove, {1.5f, -2})});
    EXPECT_NEAR(in.mouseWorldPosition().x, 1.5f, 1e-4);
    EXPECT_NEAR(in.mouseWorldPosition().y, -2.0f, 1e-4);

    // The camera sits at (2, 1) with half height 2.7, so 5.4 units fill the 720 pixels. The
    // screen's centre, pixel (640, 360), must therefore give world (2, 1), with z 0 rather than
    // the camera's -10.
    ObjectRef cam = scene.spawn("Main Camera", {2, 1, -10});
    cam->setTag("MainCamera");
    scene.add<gw::Camera>(cam).orthographicSize = 2.7f;
    InputEvent centre = pointer(Kind::PointerMove, {640, 360});
    centre.world = false;
    frame({centre});
    EXPECT_EQ(in.mousePosition(), Vec2(640, 360));
    EXPECT_NEAR(in.mouseWorldPosition().x, 2.0f, 1e-4);
    EXPECT_NEAR(in.mouseWorldPosition().y, 1.0f, 1e-4);
    EXPECT_EQ(in.mouseWorldPosition().z, 0.0f);
    // From the camera's (2, 1) this is one unit right and one down, about pixel (773.3, 493.3): y
    // grows downwards on the screen and upwards in the world, so both pixel values rise.
    frame({pointer(Kind::PointerMove, {3, 0})});  // one world unit is 720 / 5.4 pixels
    EXPECT_NEAR(in.mousePosition().x, 640 + 720 / 5.4f, 1e-2);
    EXPECT_NEAR(in.mousePosition().y, 360 + 720 / 5.4f, 1e-2);
}

TEST_F(Pointer, ScriptPlaysPointerKeysAndText) {
    target("a", {1, 1, 0});
    // Eight lines give six events: the comment and the empty line are skipped, and the blanks and
    // the carriage return around the Escape line do no harm. The press in frame 3 names no
    // position and happens where the pointer was left, at (1, 1).
    const char* script =
        "# a press and release on a, then Escape\n"
        "\n"
        "{\"frame\": 2, \"pointer\": \"move\", \"world\": [1, 1]}\n"
        "{\"frame\": 3, \"pointer\": \"down\"}\n"
        "{\"frame\": 3, \"text\": \"ab\"}\n"
        "{\"frame\": 4, \"pointer\": \"up\", \"world\": [1.2, 1]}\n"
        "  {\"frame\": 5, \"key\": \"Escape\", \"action\": \"down\"}  \r\n"
        "{\"frame\": 6, \"button\": \"Jump\", \"action\": \"down\"}\n";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(gw::parseInputScript(script, events, error)) << error;
    ASSERT_EQ(events.size(), 6u);
    in.setScript(events);
    // The first step after setScript is frame 1, for which the script has nothing.
    EXPECT_EQ(frame(), Heard{});
    EXPECT_EQ(frame(), Heard{"a:Over"});
    EXPECT_EQ(frame(), (Heard{"a:Over", "a:Down"}));
    EXPECT_EQ(in.inputString(), "ab");
    // Released at x = 1.2, still within the 0.5 radius around x = 1, so it counts as a click. The
    // text of frame 3 is gone again by now.
    EXPECT_EQ(frame(), (Heard{"a:Over", "a:Up", "a:UpAsButton"}));
    EXPECT_EQ(in.inputString(), "");
    frame();
    EXPECT_TRUE(in.getKeyDown("Escape"));
    frame();
    EXPECT_TRUE(in.getButtonDown("Jump"));
    // The script has no release for Escape, so it is still held a frame after its press.
    EXPECT_TRUE(in.getKey("Escape"));
}

TEST_F(Pointer, ScriptErrorsNameTheLine) {
    // Each text breaks one rule, and the message need only contain the given part. The first has a
    // good line before the bad one, so the number reported must be 2. The two large positions fail
    // at different stages: 1e39 is a valid double and is refused by the range check, while 1e400
    // overflows a double and is refused as JSON.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"frame\": 1, \"pointer\": \"move\", \"world\": [0, 0]}\n{nope", "line 2: not valid JSON"},
        {"{\"frame\": 0, \"key\": \"Escape\", \"action\": \"down\"}", "line 1: \"frame\" must be"},
        {"{\"key\": \"Escape\", \"action\": \"down\"}", "line 1: \"frame\" must be"},
        {"{\"frame\": 1, \"key\": \"Esc4pe\", \"action\": \"down\"}", "unknown key \"Esc4pe\""},
        {"{\"frame\": 1, \"key\": \"Escape\", \"action\": \"hold\"}", "\"action\" must be"},
        {"{\"frame\": 1, \"key\": \"Escape\", \"text\": \"x\", \"action\": \"down\"}", "exactly one of"},
        {"{\"frame\": 1, \"pointer\": \"move\"}", "needs \"world\" or \"screen\""},
        {"{\"frame\": 1, \"pointer\": \"down\", \"world\": [0, \"x\"]}", "a position must be two numbers"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"world\": [1e39, 0]}", "each within -1000000 to 1000000"},
        {"{\"frame\": 18446744073709551615, \"key\": \"Escape\", \"action\": \"down\"}",
         "\"frame\" must be a whole number from 1 to 1000000000000"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"world\": [1e400, 0]}", "line 1: not valid JSON (number overflow"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"wrld\": [0, 0]}", "unknown key \"wrld\""},
        {"{\"frame\": 1, \"window\": \"hidden\"}", "\"window\" must be \"focus_lost\""},
        {"{\"frame\": 1, \"window\": \"background\", \"key\": \"P\"}", "exactly one of"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // Starts with one event so that a failed parse can be seen to neither clear the list nor
        // add to it, even when, as in the first case, a good line came before the bad one.
        std::vector<InputEvent> events{InputEvent{}};
        std::string error;
        EXPECT_FALSE(gw::parseInputScript(text, events, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(events.size(), 1u);  // left as it was
    }
}

TEST_F(Pointer, SdlEventsDriveInputWhenPolled) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    target("a", {0, 0, 0});
    // From here each step reads SDL's queue, so the events pushed below are handled by the next
    // frame().
    in.setPollEvents(true);
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    // The first finger is the pointer; the mouse events SDL makes from touch and a second
    // finger are ignored.
    e.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window: (0.5, 0.5) is pixel (640, 360), which the
    // default view maps to world (0, 0), where "a" is.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    push(e);
    e.tfinger.fingerId = 8;
    e.tfinger.x = 0.9f;
    push(e);
    SDL_Event m{};
    // SDL marks the mouse events it makes from touch with this id. Were this one taken, the
    // pointer would move to x = 1000 and the position check below would fail.
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 1000;
    push(m);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(k);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "é", sizeof t.text.text);
    push(t);
    EXPECT_EQ(frame(), (Heard{"a:Over", "a:Down"}));
    EXPECT_EQ(in.mousePosition(), Vec2(640, 360));
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getKeyDown("Escape"));
    EXPECT_EQ(in.inputString(), "é");

    // The event still carries the second finger's id and x, so both are set back to the first
    // finger's before it is lifted; the second one stays down.
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    push(e);
    EXPECT_EQ(frame(), (Heard{"a:Over", "a:Up", "a:UpAsButton"}));

    // Key repeat: a held Backspace goes down again (text fields keep deleting); other keys do not.
    SDL_Event r{};
    r.type = SDL_KEYDOWN;
    r.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    r.key.keysym.sym = SDLK_BACKSPACE;
    push(r);
    frame();
    EXPECT_TRUE(in.getKeyDown("Backspace"));
    r.key.repeat = 1;
    push(r);
    // Escape was pressed at the top of the test and not released, so this is a repeat of a held
    // key: it stays held but gives no new down edge.
    k.key.repeat = 1;
    push(k);
    frame();
    EXPECT_TRUE(in.getKeyDown("Backspace"));
    EXPECT_FALSE(in.getKeyDown("Escape"));
    EXPECT_TRUE(in.getKey("Escape"));
    // A frame without events ends Backspace's down edge and leaves the key held.
    frame();
    EXPECT_FALSE(in.getKeyDown("Backspace"));
    EXPECT_TRUE(in.getKey("Backspace"));

    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    frame();
    EXPECT_TRUE(scene.engine().quitRequested());
    in.setCursorVisible(false);  // no window: only remembered
    EXPECT_FALSE(in.cursorVisible());
    // Polling is switched off before the subsystem it reads from is shut down.
    in.setPollEvents(false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The game is away while any pair of window events says so, and the edges mark the frames in
// which it left and came back: a focus regained while still minimised is not a return.
TEST_F(Pointer, WindowLinesTellWhetherTheGameHasTheScreen) {
    // Focus and minimising are tracked apart: frame 4 regains focus but the window is still
    // minimised, so the game is back only in frame 5. Frame 6 leaves and returns within one frame,
    // which shows as two events and no edge.
    const char* script =
        "{\"frame\": 2, \"window\": \"focus_lost\"}\n"
        "{\"frame\": 3, \"window\": \"minimized\"}\n"
        "{\"frame\": 4, \"window\": \"focus_gained\"}\n"
        "{\"frame\": 5, \"window\": \"restored\"}\n"
        "{\"frame\": 6, \"window\": \"background\"}\n"
        "{\"frame\": 6, \"window\": \"foreground\"}\n"
        "{\"frame\": 7, \"window\": \"background\"}\n"
        "{\"frame\": 8, \"window\": \"foreground\"}\n";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(gw::parseInputScript(script, events, error)) << error;
    in.setScript(events);
    struct Step {
        bool away, lost, back;
        size_t events;
    };
    // One row for each frame, beginning with frame 1, which has no script line, and ending with
    // frame 9, after the script has run out.
    const Step steps[] = {
        {false, false, false, 0}, {true, true, false, 1},  {true, false, false, 1},  {true, false, false, 1},
        {false, false, true, 1},  {false, false, false, 2}, {true, true, false, 1}, {false, false, true, 1},
        {false, false, false, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        frame();
        EXPECT_EQ(in.screenAway(), steps[i].away);
        EXPECT_EQ(in.screenLost(), steps[i].lost);
        EXPECT_EQ(in.screenBack(), steps[i].back);
        EXPECT_EQ(in.windowEvents().size(), steps[i].events);
    }
}

TEST_F(Pointer, SdlWindowAndAppEventsBecomeWindowEvents) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    in.setPollEvents(true);
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    using W = gw::WindowEvent;
    // The rows come in pairs on one input object: the second of each undoes the first, so every
    // pair starts with the game present. Hidden and shown are reported as minimised and restored.
    const struct {
        std::function<void()> send;
        std::vector<W> heard;
        bool away;
    } cases[] = {
        {[&] { window(SDL_WINDOWEVENT_FOCUS_LOST); }, {W::FocusLost}, true},
        {[&] { window(SDL_WINDOWEVENT_FOCUS_GAINED); }, {W::FocusGained}, false},
        {[&] { window(SDL_WINDOWEVENT_HIDDEN); }, {W::Minimized}, true},
        {[&] { window(SDL_WINDOWEVENT_SHOWN); }, {W::Restored}, false},
        {[&] { window(SDL_WINDOWEVENT_MINIMIZED); }, {W::Minimized}, true},
        {[&] { window(SDL_WINDOWEVENT_RESTORED); }, {W::Restored}, false},
        {[&] { app(SDL_APP_WILLENTERBACKGROUND); }, {W::Background}, true},
        {[&] { app(SDL_APP_DIDENTERFOREGROUND); }, {W::Foreground}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gw::windowEventName(c.heard.front()));
        c.send();
        frame();
        EXPECT_EQ(in.windowEvents(), c.heard);
        EXPECT_EQ(in.screenAway(), c.away);
    }
    // A browser page's visibility (or any other source) comes in through the same door.
    in.windowEvent(W::Background);
    // The last row left the game in the foreground, so this background event is a real change and
    // gives the lost edge.
    frame();
    EXPECT_TRUE(in.screenLost());
    in.setPollEvents(false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
