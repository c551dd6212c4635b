/*
 * Turns pointer callbacks into named method calls, held virtual buttons and edited text. A button
 * click resolves its target, checks that some component has the method, then sends the message
 * through the engine. An input field gains focus from a press, takes typed text and keys in its
 * per-frame update, and sends its end-edit message on leaving. Fields share one handle to the
 * field being edited, so focusing one first ends the other's edit.
 */
#include "platform/controls.h"

#include <SDL.h>

#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

// Messages are sent by method name, and hasMethod looks names up in the type information. Renaming
// a method listed here therefore also breaks the data that names it.
GW_COMPONENT(gw::Button, GW_FIELDS(target, method, interactable, sound), GW_METHODS(click))
GW_COMPONENT(gw::VirtualButton, GW_FIELDS(button), GW_NO_METHODS)
GW_COMPONENT(gw::InputField,
             GW_FIELDS(text, placeholder, characterLimit, contentType, textComponent, placeholderComponent,
                       interactable, onEndEditTarget, onEndEditMethod),
             GW_METHODS(focus, endEdit))

namespace gw {
namespace {

/// The field being edited, if any; a handle, so a removed field simply tests empty.
Ref<InputField>& focusedField() {
    static Ref<InputField> f;
    return f;
}

void setTextInput(bool on) {
    // Only meaningful with a window: it shows the on-screen keyboard on phones.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

/// Resolves the object a control calls: an unset handle means the control's own object;
/// a handle whose object is gone stays empty.
ObjectRef callee(const Component& self, const ObjectRef& target) {
    return target == ObjectRef() ? self.object() : target;
}

// Checked before sending so that a misspelt name gives a warning that names the control.
bool hasMethod(const GameObject& go, std::string_view method) {
    for (const auto& c : go.components())
        if (c->typeInfo().method(method)) return true;
    return false;
}

/// Decodes the UTF-8 sequence at `s[i]`, advancing `i`; a broken byte reads as U+FFFD.
uint32_t nextCodePoint(std::string_view s, size_t& i, size_t& len) {
    // The lead byte gives the length, and the mask keeps its payload bits. For the bytes C3 A9, C3
    // >> 5 is 6, so len is 2; C3 & 1F is 3, and 3 << 6 | 29 gives E9, the letter é.
    const auto b = static_cast<unsigned char>(s[i]);
    len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text uses up one byte, so
    // the caller's loop still moves forward and can pick up at the next valid character.
    if (len == 0 || i + len > s.size()) {
        len = 1;
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? b : b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            len = 1;
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    i += len;
    return cp;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte é counts once against
// the character limit.
size_t countCodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

/// Pointer callbacks reach a control only through a collider on its own object.
void warnWithoutCollider(const Component& c, const char* kind) {
    if (!c.gameObject().getComponent<Collider2D>())
        Log::warning(std::string(kind) + " '" + c.gameObject().path() +
                     "' has no collider on its object, so the pointer cannot reach it");
}

}  // namespace

// ---- Button ----

void Button::Start() { warnWithoutCollider(*this, "Button"); }

void Button::OnMouseUpAsButton() {
    if (interactable) click();
}

void Button::click() {
    const ObjectRef to = callee(*this, target);
    if (!to) {
        Log::warning("Button '" + gameObject().path() + "': its target object is gone; nothing called");
        return;
    }
    if (method.empty()) {
        Log::warning("Button '" + gameObject().path() + "' has no method to call; set its 'method'");
        return;
    }
    if (!hasMethod(*to, method)) {
        Log::warning("Button '" + gameObject().path() + "': no component of '" + to->path() + "' has a method '" +
                     method + "'");
        return;
    }
    // Comes after the checks, so a click that cannot call anything makes no sound.
    if (!sound.empty()) playSound(engine(), sound);
    engine().sendMessage(to, method);
}

// ---- InputField ----

void InputField::Start() {
    warnWithoutCollider(*this, "InputField");
    // Looks at direct children only and passes over one with the right name but no Text. A null
    // result leaves the handle unset, and refresh then skips that label.
    auto childText = [this](std::string_view name) -> Text* {
        for (GameObject* ch : transform().children())
            if (ch->name() == name)
                if (Text* t = ch->getComponent<Text>()) return t;
        return nullptr;
    };
    if (!textComponent) textComponent = childText("Text");
    if (!placeholderComponent) placeholderComponent = childText("Placeholder");
    if (contentType != "standard" && contentType != "integer" && contentType != "decimal")
        Log::warning("InputField '" + gameObject().path() + "': contentType '" + contentType +
                     "' is unknown (standard, integer or decimal); accepting any text");
    refresh();
}

void InputField::Update() {
    if (focused_) {
        const Input& in = input();
        // A press anywhere ends the edit unless OnMouseDown flagged it as landing on this field;
        // without the flag, the press that gives focus would also take it away.
        if (!interactable || (in.getMouseButtonDown(0) && !pressedThisFrame_)) {
            endEdit();
        } else {
            // Text goes in before the keys are looked at, so characters arriving in the same frame
            // as Return are part of the finished edit.
            type(in.inputString());
            if (in.getKeyDown("Backspace")) backspace();
            if (in.getKeyDown("Return")) endEdit();
        }
    }
    // Cleared on every update, focused or not, so that an old press cannot shield the field from a
    // later press elsewhere.
    pressedThisFrame_ = false;
    refresh();
}

void InputField::OnMouseDown() {
    if (!interactable) return;
    pressedThisFrame_ = true;
    if (!focused_) focus();
}

void InputField::OnDisable() {
    // A hidden field stops editing quietly; its text stays.
    releaseFocus();
}

bool InputField::releaseFocus() {
    if (!focused_) return false;
    focused_ = false;
    // Only the field that holds the shared handle may clear it and stop the system's text input.
    if (focusedField().get() == this) {
        focusedField() = nullptr;
        setTextInput(false);
    }
    refresh();
    return true;
}

void InputField::focus() {
    if (focused_ || !isActiveAndEnabled()) return;
    // The other field ends first: its release clears the handle and stops text input, which would
    // undo this field's own setup if it came afterwards.
    if (InputField* other = focusedField().get(); other && other != this) other->endEdit();
    focused_ = true;
    focusTime_ = time().time();
    focusedField() = this;
    setTextInput(true);
    refresh();
}

void InputField::endEdit() {
    // Focus is dropped before the message goes out, so a receiver that calls endEdit again finds
    // no focus and the message is not repeated.
    if (!releaseFocus()) return;
    if (!onEndEditMethod.empty()) {
        const ObjectRef to = callee(*this, onEndEditTarget);
        if (!to) {
            Log::warning("InputField '" + gameObject().path() + "': its end-edit target is gone");
        } else if (!hasMethod(*to, onEndEditMethod)) {
            Log::warning("InputField '" + gameObject().path() + "': no component of '" + to->path() +
                         "' has a method '" + onEndEditMethod + "'");
        } else {
            engine().sendMessage(to, onEndEditMethod);
        }
    }
}

bool InputField::accepts(uint32_t cp) const {
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) return false;  // control characters, broken bytes
    const bool digit = cp >= '0' && cp <= '9';
    // The sign and the point are judged against the text so far, which type extends after each
    // accepted character. Typing "-1-2" into an empty integer field gives "-12", and "1.5.2" in a
    // decimal one gives "1.52".
    if (contentType == "integer") return digit || (cp == '-' && text.empty());
    if (contentType == "decimal")
        return digit || (cp == '-' && text.empty()) || (cp == '.' && text.find('.') == std::string::npos);
    return true;
}

void InputField::type(std::string_view typed) {
    size_t count = countCodePoints(text);
    for (size_t i = 0; i < typed.size();) {
        const size_t start = i;
        size_t len = 0;
        const uint32_t cp = nextCodePoint(typed, i, len);
        // Refused characters do not use up the limit. With limit 3, text "12" and typed "a34" in
        // an integer field, the a is skipped, 3 is added and the loop stops at 4.
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        if (!accepts(cp)) continue;
        text.append(typed.substr(start, len));
        ++count;
    }
}

// Strips continuation bytes first, then the lead byte, so é goes as a whole and no broken sequence
// stays behind. Empty text is left alone.
void InputField::backspace() {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) {
        // The caret is added to a copy, so it never gets into the text that other code reads.
        std::string shown = text;
        // The caret blinks twice a second, on for the first half.
        if (focused_ && std::fmod(time().time() - focusTime_, 1.0) < 0.5) shown += '|';
        // The label is written only when its content differs, as this runs on every update.
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Text* p = placeholderComponent.get()) {
        const bool show = text.empty() && !focused_;
        if (p->enabled() != show) p->setEnabled(show);
        if (!placeholder.empty() && p->text != placeholder) p->text = placeholder;
    }
}

// ---- VirtualButton ----

void VirtualButton::OnMouseDown() {
    Input* in = engine().system<Input>();
    if (!in || held_) return;
    held_ = true;
    in->pressButton(button);
}

void VirtualButton::OnMouseUp() { release(); }
void VirtualButton::OnDisable() { release(); }

void VirtualButton::release() {
    // Mouse-up and disabling both lead here; the flag lets a press be released once, whichever
    // comes first.
    if (!held_) return;
    held_ = false;
    if (Input* in = engine().system<Input>()) in->releaseButton(button);
}

}  // namespace gw
