/*
 * Gathers a frame's input from script lines, injected events and SDL's queue into one set of key,
 * pointer and window states, then turns the pointer into mouse callbacks on colliders.
 * processInput drives it: it clears the last frame's edges, feeds the new events through apply and
 * pollSdl, works out whether the screen was lost or came back, and calls pointerCallbacks last.
 * The public queries read the state this leaves behind, so an edge stays readable until the next
 * processInput. Events handed over between samplings wait in `injected`.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace gw {

namespace {

using Json = nlohmann::json;

// Lets a map keyed by std::string be searched with a std::string_view without building a string;
// this needs both the is_transparent tag and the std::equal_to<> of NameMap.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

/// Key names are SDL's scancode names ("Escape", "Return", "Space", "A"), any case.
int scancodeOf(std::string_view name) {
    const std::string s(name);
    return int(SDL_GetScancodeFromName(s.c_str()));
}

/// The key as the keyboard layout names it, so that "A" is the key labelled A.
int canonicalScancode(const SDL_Keysym& k) {
    // On a French layout the key in the Q position of a US keyboard has the symbol a, is named "A"
    // and so becomes SDL_SCANCODE_A. Symbols whose name is no scancode name, such as a Cyrillic
    // letter, fall back to the key's physical position.
    const int byName = int(SDL_GetScancodeFromName(SDL_GetKeyName(k.sym)));
    return byName != SDL_SCANCODE_UNKNOWN ? byName : int(k.scancode);
}

// One key or button: `held` is the level, `down` and `up` are the edges seen since the last
// clearEdges. press acts only when not held and release only when held, so doubled events raise no
// second edge. A tap inside one frame ends with `held` false and both edges true.
struct ButtonState {
    bool held = false, down = false, up = false;
    /// Held now, or pressed during this frame: a press and release within one frame (a quick
    /// tap at a low frame rate) still reads as held in that frame.
    bool heldThisFrame() const { return held || down; }
    void press() {
        if (!held) held = down = true;
    }
    void release() {
        if (held) {
            held = false;
            up = true;
        }
    }
    void clearEdges() { down = up = false; }
    /// The system's key repeat: a held key goes down again.
    void repeat() {
        if (held) down = true;
    }
};

/// The view of the default camera (orthographic size 5.4 at the origin), for engines without one.
Vec3 defaultScreenToWorld(Vec2 px, const Screen& s) {
    // A height of 0 would divide by zero, so at least 1 is used. On a 1920 x 1080 screen one pixel
    // is 10.8 / 1080 = 0.01 units: pixel (960, 540) gives (0, 0) and pixel (0, 0) gives (-9.6,
    // 5.4), since pixel y grows downwards and world y upwards.
    const float h = float(std::max(1, s.height));
    const float upp = 2.0f * 5.4f / h;
    return {(px.x - 0.5f * float(s.width)) * upp, (0.5f * h - px.y) * upp, 0.0f};
}
Vec2 defaultWorldToScreen(Vec2 w, const Screen& s) {
    const float h = float(std::max(1, s.height));
    const float ppu = h / (2.0f * 5.4f);
    return {w.x * ppu + 0.5f * float(s.width), 0.5f * h - w.y * ppu};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Input::Impl {
    std::array<ButtonState, SDL_NUM_SCANCODES> keys{};
    // Indices of keys whose edges processInput must clear in the next frame. Code that raises an
    // edge in `keys` has to add the key here, or the edge would stay set in later frames; a
    // duplicate entry merely clears twice.
    std::vector<int> keysWithEdges;
    ButtonState pointer;
    Vec2 pointerPx{};
    bool pointerKnown = false;  // no pointer is over anything until it has been placed
    std::string text;

    NameMap<std::vector<int>> buttons;  // virtual button -> keys
    NameMap<ButtonState> forced;        // virtual buttons pressed by script or tests
    bool buttonsLoaded = false;

    InputScript script;
    // Whether the game has the screen: each pair of window events keeps one flag, and the game is
    // away while any of them says so. `wasAway` is the state the previous frame ended with.
    bool focusLost = false, minimized = false, background = false;
    bool wasAway = false, lostNow = false, backNow = false;
    std::vector<WindowEvent> windowEvents;  // this frame's
    std::vector<InputEvent> injected;
    bool poll = false;
    bool sampling = false;  // inside processInput: edges made now belong to this frame
    bool cursorVisible = true;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    Engine* engine = nullptr;  // the engine that runs this system (set at the first sampling)
    Ref<Collider2D> hovered, pressed;
    // While the game is paused the pointer talks only to objects that run while paused, with
    // its own hover and press, so that the paused game keeps its own state for afterwards.
    Ref<Collider2D> pausedHovered, pausedPressed;
    std::vector<Ref<Component>> targets;
    std::vector<Collider2D*> underPointer;

    // Filled from const queries, hence mutable. Unknown names are cached too, as
    // SDL_SCANCODE_UNKNOWN, so a misspelt key asked for every frame is looked up and reported
    // once.
    mutable NameMap<int> keyCache;
    mutable std::unordered_set<std::string> warned;

    Impl() { setDefaultButtons(); }

    void setDefaultButtons() {
        buttons.clear();
        buttons["Jump"] = {SDL_SCANCODE_SPACE};
        buttons["Submit"] = {SDL_SCANCODE_RETURN};
        buttons["Cancel"] = {SDL_SCANCODE_ESCAPE};
    }

    void warnOnce(const std::string& what) const {
        if (warned.insert(what).second) Log::error(what);
    }

    int key(std::string_view name) const {
        auto it = keyCache.find(name);
        if (it != keyCache.end()) return it->second;
        const int sc = scancodeOf(name);
        keyCache.emplace(std::string(name), sc);
        if (sc == SDL_SCANCODE_UNKNOWN) warnOnce("Input: no key is named '" + std::string(name) + "'");
        return sc;
    }

    const ButtonState* keyState(std::string_view name) const {
        const int sc = key(name);
        return sc == SDL_SCANCODE_UNKNOWN ? nullptr : &keys[size_t(sc)];
    }

    template <class F>
    bool button(std::string_view name, F test) const {
        auto it = buttons.find(name);
        if (it == buttons.end()) {
            warnOnce("Input: no virtual button '" + std::string(name) + "'; add it to data/input.json");
            return false;
        }
        // Each key is tested by itself, not merged with the others: with two keys on one button,
        // letting go of one reads as up even while the other is still held. The state forced by
        // script or on-screen controls is one more source beside the keys.
        for (int sc : it->second)
            if (test(keys[size_t(sc)])) return true;
        auto f = forced.find(name);
        return f != forced.end() && test(f->second);
    }

    void loadButtons(Engine& e) {
        // Set before the early returns, so a missing or broken file is reported once and
        // processInput does not try again each frame; the buttons already in place, at first the
        // constructor's defaults, then stay.
        buttonsLoaded = true;
        Assets& assets = e.assets();
        if (!assets.exists("input.json")) {
            Log::warning(
                "input.json is missing; using the default buttons Jump (Space), Submit (Return), "
                "Cancel (Escape)");
            return;
        }
        std::string error;
        const Json* j = assets.json("input.json", error);
        if (!j || !j->is_object() || !j->contains("buttons") || !(*j)["buttons"].is_object()) {
            Log::error((j ? std::string("input.json: expected {\"buttons\": {\"Jump\": [\"Space\"], ...}}") : error) +
                       "; using the default buttons");
            return;
        }
        for (auto it = j->begin(); it != j->end(); ++it)
            if (it.key() != "buttons" && it.key() != "format" && it.key() != "comment")
                Log::error("input.json: unknown key '" + it.key() + "' (only \"buttons\")");
        // From here on the file replaces the defaults as a whole: a file that lists only "Fire"
        // leaves no "Jump". A button whose value is not a list is dropped, while one whose key
        // names are all unknown is kept with no keys, so pressButton can still press it.
        buttons.clear();
        const Json& b = (*j)["buttons"];
        for (auto it = b.begin(); it != b.end(); ++it) {
            std::vector<int> codes;
            if (!it.value().is_array()) {
                Log::error("input.json: button '" + it.key() + "' must list key names, such as [\"Space\"]");
                continue;
            }
            for (const Json& k : it.value()) {
                const int sc = k.is_string() ? scancodeOf(k.get<std::string>()) : SDL_SCANCODE_UNKNOWN;
                if (sc == SDL_SCANCODE_UNKNOWN)
                    Log::error("input.json: button '" + it.key() + "': " +
                               (k.is_string() ? "unknown key '" + k.get<std::string>() + "'"
                                              : std::string("a key name must be a text")));
                else
                    codes.push_back(sc);
            }
            buttons[it.key()] = std::move(codes);
        }
    }

    void keyDown(int sc) {
        // SDL_SCANCODE_UNKNOWN, which is what a wrong key name in a script line becomes, and
        // values past the array are dropped here, because the scancode is used as an index.
        if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
        keys[size_t(sc)].press();
        keysWithEdges.push_back(sc);
    }
    void keyUp(int sc) {
        if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
        keys[size_t(sc)].release();
        keysWithEdges.push_back(sc);
    }

    Vec3 screenToWorld(Vec2 px) const {
        if (!engine) return defaultScreenToWorld(px, Screen{});
        if (const Camera* cam = engine->mainCamera()) return cam->screenToWorld(px, engine->screen);
        return defaultScreenToWorld(px, engine->screen);
    }
    Vec2 worldToScreen(Vec2 w) const {
        if (!engine) return defaultWorldToScreen(w, Screen{});
        if (const Camera* cam = engine->mainCamera()) return cam->worldToScreen(Vec3(w.x, w.y, 0), engine->screen);
        return defaultWorldToScreen(w, engine->screen);
    }

    void apply(const InputEvent& e) {
        using K = InputEvent::Kind;
        switch (e.kind) {
            case K::PointerMove:
            case K::PointerDown:
            case K::PointerUp:
                if (e.hasPos) {
                    // World positions become pixels at once, through the camera as it stands now.
                    // pick turns the pixels back into a world point, so a camera that moves later
                    // leaves the pointer fixed on the screen, not in the world.
                    pointerPx = e.world ? worldToScreen(e.pos) : e.pos;
                    pointerKnown = true;
                }
                if (e.kind == K::PointerDown) pointer.press();
                if (e.kind == K::PointerUp) pointer.release();
                break;
            case K::KeyDown: keyDown(scancodeOf(e.name)); break;
            case K::KeyUp: keyUp(scancodeOf(e.name)); break;
            case K::ButtonDown:
            case K::ButtonUp:
                // Scripted presses live in `forced`, apart from the keys: a ButtonUp does not
                // release a held key of the same button. Checking `buttons` first keeps a misspelt
                // name from creating a state that button() would never reach.
                if (buttons.find(e.name) == buttons.end()) {
                    Log::error("Input: no virtual button '" + e.name + "' to press; add it to data/input.json");
                    break;
                }
                if (e.kind == K::ButtonDown)
                    forced[e.name].press();
                else
                    forced[e.name].release();
                break;
            case K::Text: text += e.text; break;
            case K::Window: window(e.window); break;
        }
    }

    // Losing focus and minimising set two separate flags, so after both, Restored alone still
    // leaves the game away until FocusGained arrives.
    bool away() const { return focusLost || minimized || background; }
    void window(WindowEvent w) {
        windowEvents.push_back(w);
        switch (w) {
            case WindowEvent::FocusLost: focusLost = true; break;
            case WindowEvent::FocusGained: focusLost = false; break;
            case WindowEvent::Minimized: minimized = true; break;
            case WindowEvent::Restored: minimized = false; break;
            case WindowEvent::Background: background = true; break;
            case WindowEvent::Foreground: background = false; break;
        }
    }

    void pollSdl(Engine& e) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: e.quit(); break;
                // A phone's app leaving and coming back (the did-enter events follow; one is enough).
                case SDL_APP_WILLENTERBACKGROUND: window(WindowEvent::Background); break;
                case SDL_APP_DIDENTERFOREGROUND: window(WindowEvent::Foreground); break;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST: window(WindowEvent::FocusLost); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: window(WindowEvent::FocusGained); break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN: window(WindowEvent::Minimized); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN: window(WindowEvent::Restored); break;
                        default: break;
                    }
                    // The new size holds for this frame's pointer at once (the picture follows
                    // when it is drawn): resize, fullscreen and rotation all arrive here.
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && ev.window.data1 > 0 && ev.window.data2 > 0)
                        e.setScreen({ev.window.data1, ev.window.data2});
                    break;
                case SDL_KEYDOWN:
                    if (!ev.key.repeat) {
                        keyDown(canonicalScancode(ev.key.keysym));
                    } else if (ev.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
                        // Held Backspace keeps deleting in text fields; other keys ignore repeats.
                        keys[size_t(SDL_SCANCODE_BACKSPACE)].repeat();
                        keysWithEdges.push_back(SDL_SCANCODE_BACKSPACE);
                    }
                    break;
                case SDL_KEYUP: keyUp(canonicalScancode(ev.key.keysym)); break;
                case SDL_TEXTINPUT: text += ev.text.text; break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // touch drives the pointer itself
                    pointerPx = {float(ev.motion.x), float(ev.motion.y)};
                    pointerKnown = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    pointerPx = {float(ev.button.x), float(ev.button.y)};
                    pointerKnown = true;
                    if (ev.type == SDL_MOUSEBUTTONDOWN)
                        pointer.press();
                    else
                        pointer.release();
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                    // The first finger down is the pointer until it lifts; others are ignored.
                    if (ev.type == SDL_FINGERDOWN && !fingerDown) {
                        fingerDown = true;
                        finger = ev.tfinger.fingerId;
                    } else if (!fingerDown || ev.tfinger.fingerId != finger) {
                        // A second finger ends up here when it goes down, moves or lifts. After
                        // the first finger lifts, one that is still down stays ignored, and the
                        // next finger to go down takes over.
                        break;
                    }
                    pointerPx = {ev.tfinger.x * float(e.screen.width), ev.tfinger.y * float(e.screen.height)};
                    pointerKnown = true;
                    if (ev.type == SDL_FINGERDOWN) pointer.press();
                    if (ev.type == SDL_FINGERUP) {
                        fingerDown = false;
                        pointer.release();
                    }
                    break;
                }
                default: break;
            }
        }
    }

    using Hook = void (*)(Component&);
    /// Calls `hook` on every component of the collider's object, over a snapshot of handles.
    void deliver(const Ref<Collider2D>& target, Hook hook) {
        Collider2D* c = target.get();
        if (!c) return;
        const ObjectRef obj = c->object();
        GameObject* go = obj.get();
        if (!go || !go->activeInHierarchy()) return;
        // A hook may destroy components or deactivate or destroy the object, so the loop walks
        // handles, not the live list, and checks both component and object before each call. Once
        // the object is inactive the remaining components get nothing; components added by a hook
        // are not called this time.
        targets.clear();
        for (const auto& comp : go->components()) targets.push_back(Ref<Component>(comp.get()));
        for (const Ref<Component>& rc : targets) {
            Component* comp = rc.get();
            GameObject* now = obj.get();
            if (comp && now && now->activeInHierarchy()) hook(*comp);
        }
    }

    bool lastPickPaused = false;
    static bool under(const GameObject& go, const GameObject& root) {
        for (const GameObject* g = &go; g; g = g->transform.parent())
            if (g == &root) return true;
        return false;
    }

    /// The collider under the pointer nearest the viewer.
    Collider2D* pick(Engine& e, bool paused) {
        auto* physics = e.system<Physics2D>();
        if (!physics || !pointerKnown) return nullptr;
        // Without a physics step in this frame the colliders may lag behind their transforms, so
        // they are synced before the point is tested.
        if (physics->lastStepFrame() != e.frameCount()) physics->syncTransforms();
        const Vec3 p = screenToWorld(pointerPx);
        const int ignoreRaycast = e.layerIndex("Ignore Raycast");
        Collider2D* best = nullptr;
        float bestZ = 0;
        physics->overlapPointAll(p.xy(), underPointer);
        const GameObject* modal = shownModal(e);
        for (Collider2D* c : underPointer) {
            const GameObject& go = c->gameObject();
            // The filters run before the depth test, so a rejected collider never hides one behind
            // it: with a modal shown, a nearer object outside the modal does not block the modal's
            // own controls.
            if (go.layer() == ignoreRaycast || hiddenByCanvas(go)) continue;
            if (modal && !under(go, *modal)) continue;
            if (paused && !Engine::runsWhilePaused(go)) continue;
            const float z = go.transform.position().z;
            if (!best || z < bestZ || (z == bestZ && c->creationSerial() > best->creationSerial())) {
                best = c;
                bestZ = z;
            }
        }
        return best;
    }

    // Runs Exit, Over, Down, Up and UpAsButton in that order, all judged against a single pick.
    // The local `hovered` and `pressed` shadow the members and stand for whichever pair fits the
    // paused state; the other pair is left untouched.
    void pointerCallbacks(Engine& e) {
        const bool paused = e.time().paused;
        lastPickPaused = paused;
        Ref<Collider2D>& hovered = paused ? pausedHovered : this->hovered;
        Ref<Collider2D>& pressed = paused ? pausedPressed : this->pressed;
        const Ref<Collider2D> now(pick(e, paused));
        if (hovered != now) {
            const Ref<Collider2D> left = hovered;
            hovered = now;
            deliver(left, &detail_access::mouseExit);
        }
        if (now) deliver(now, &detail_access::mouseOver);
        if (pointer.down) {
            // A press over nothing stores an empty handle, so the later release reaches nobody,
            // even if the pointer has moved onto a collider by then.
            pressed = now;
            if (now) deliver(now, &detail_access::mouseDown);
        }
        // Down has already run, so a tap within one frame gives Down and Up in the same call.
        // `pressed` is cleared before the hooks, so one press gets one release. After dragging off
        // the pressed collider, the release still sends it mouseUp but not mouseUpAsButton.
        if (pointer.up && pressed) {
            const Ref<Collider2D> was = pressed;
            pressed = {};
            deliver(was, &detail_access::mouseUp);
            if (was == now) deliver(was, &detail_access::mouseUpAsButton);
        }
    }
};

Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

bool Input::getMouseButtonDown(int button) const { return button == 0 && impl_->pointer.down; }
bool Input::getMouseButtonUp(int button) const { return button == 0 && impl_->pointer.up; }
// `held` alone: a tap within one frame reads false here, while getMouseButtonDown and
// getMouseButtonUp both read true; getKey and getButton use heldThisFrame and read true for such a
// tap.
bool Input::getMouseButton(int button) const { return button == 0 && impl_->pointer.held; }
Vec2 Input::mousePosition() const { return impl_->pointerPx; }
ObjectRef Input::hoveredObject() const {
    // Goes by the set the last sampling used, not by the current paused state, which may have
    // changed since.
    const Collider2D* c = (impl_->lastPickPaused ? impl_->pausedHovered : impl_->hovered).get();
    return c ? c->object() : ObjectRef();
}
Vec3 Input::mouseWorldPosition() const { return impl_->screenToWorld(impl_->pointerPx); }

bool Input::getKey(std::string_view key) const {
    const auto* s = impl_->keyState(key);
    return s && s->heldThisFrame();
}
bool Input::getKeyDown(std::string_view key) const {
    const auto* s = impl_->keyState(key);
    return s && s->down;
}
bool Input::getKeyUp(std::string_view key) const {
    const auto* s = impl_->keyState(key);
    return s && s->up;
}
bool Input::getButton(std::string_view b) const {
    return impl_->button(b, [](const ButtonState& s) { return s.heldThisFrame(); });
}
bool Input::getButtonDown(std::string_view b) const {
    return impl_->button(b, [](const ButtonState& s) { return s.down; });
}
bool Input::getButtonUp(std::string_view b) const {
    return impl_->button(b, [](const ButtonState& s) { return s.up; });
}
const std::string& Input::inputString() const { return impl_->text; }

void Input::pressButton(std::string_view button) {
    InputEvent e;
    e.kind = InputEvent::Kind::ButtonDown;
    e.name = std::string(button);
    // An edge raised after the sampling would be cleared at the start of the next processInput, so
    // code that had already run this frame would miss it. Queued, it is applied after that
    // clearing and lasts a full frame.
    if (impl_->sampling)
        impl_->apply(e);
    else
        inject(e);  // outside the sampling (a control removed late in a frame): the next frame
}
void Input::releaseButton(std::string_view button) {
    InputEvent e;
    e.kind = InputEvent::Kind::ButtonUp;
    e.name = std::string(button);
    if (impl_->sampling)
        impl_->apply(e);
    else
        inject(e);
}

void Input::setCursorVisible(bool visible) {
    impl_->cursorVisible = visible;
    if (impl_->poll && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool Input::cursorVisible() const { return impl_->cursorVisible; }

void Input::setScript(std::vector<InputEvent> events) { impl_->script.set(std::move(events)); }

void Input::windowEvent(WindowEvent e) {
    InputEvent line;
    line.kind = InputEvent::Kind::Window;
    line.window = e;
    inject(line);
}

bool Input::screenAway() const { return impl_->away(); }
bool Input::screenLost() const { return impl_->lostNow; }
bool Input::screenBack() const { return impl_->backNow; }
const std::vector<WindowEvent>& Input::windowEvents() const { return impl_->windowEvents; }

void Input::inject(const InputEvent& e) { impl_->injected.push_back(e); }

void Input::setPollEvents(bool poll) {
    impl_->poll = poll;
    if (poll) setCursorVisible(impl_->cursorVisible);
}

void Input::loadButtons(Engine& engine) { impl_->loadButtons(engine); }

void Input::processInput(Engine& engine) {
    Impl& w = *impl_;
    w.engine = &engine;
    if (!w.buttonsLoaded) w.loadButtons(engine);

    // Edges last one frame.
    for (int sc : w.keysWithEdges) w.keys[size_t(sc)].clearEdges();
    w.keysWithEdges.clear();
    w.pointer.clearEdges();
    for (auto& [name, s] : w.forced) s.clearEdges();
    w.text.clear();
    w.windowEvents.clear();

    // New events come after the clearing above, or their edges would be wiped unseen. The order is
    // script lines, injected events, SDL's queue, so for the pointer position the last source
    // wins.
    w.script.due(engine.frameCount(), [&](const InputEvent& e) { w.apply(e); });
    for (const InputEvent& e : w.injected) w.apply(e);
    w.injected.clear();
    if (w.poll) w.pollSdl(engine);
    // Only the state after all events is compared with the previous frame's: focus lost and
    // regained within one frame gives neither lostNow nor backNow, though windowEvents lists both.
    const bool away = w.away();
    w.lostNow = away && !w.wasAway;
    w.backNow = !away && w.wasAway;
    w.wasAway = away;

    // Hooks that call pressButton now act on `forced` directly, after the clearing and before the
    // frame's updates, so getButtonDown sees the press in this same frame.
    w.sampling = true;
    w.pointerCallbacks(engine);
    w.sampling = false;
}

// The key and pointer levels are kept: a pointer held across the scene change still reads as held,
// but its release finds `pressed` empty and sends no mouseUp.
void Input::sceneUnloading(Engine&) {
    impl_->hovered = {};
    impl_->pressed = {};
    impl_->pausedHovered = {};
    impl_->pausedPressed = {};
}

}  // namespace gw
