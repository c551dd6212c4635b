#pragma once
// Interface controls: buttons that call a method by name, and text input fields.
// Both react to the pointer through a collider on their own object.
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/ui.h"

namespace gw {

/// Calls `method` on the components of `target` when clicked (pressed and released over
/// its object's collider). Menus and panels bind their controls with it.
class Button final : public Component {
public:
    ObjectRef target;              // whose components get the call; left unset: this object
    std::string method;            // a registered method ("StartPlaying", "Exit", "Add")
    bool interactable = true;      // false: clicks are ignored
    std::string sound = "button";  // effect played on a click (data/audio/sounds.json); empty: none

    /// Performs a click now (also used by keyboard shortcuts and tests). Logs and does
    /// nothing when the target is gone or has no component with that method.
    void click();

private:
    void Start() override;
    void OnMouseUpAsButton() override;
};

/// Holds the virtual button `button` while the pointer is pressed on its object's collider, so
/// that an on-screen control does exactly what the button's keys do: a press is the button
/// going down in that frame, the release (anywhere) is it going up. A control removed or
/// disabled while held lets go of the button.
class VirtualButton final : public Component {
public:
    std::string button = "Jump";  // a virtual button of data/input.json

private:
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnDisable() override;
    void release();

    bool held_ = false;
};

/// A one-line text field: pressing on it focuses it, typed text is appended (filtered by
/// `contentType`), Backspace deletes, Return or a press elsewhere ends editing and sends
/// `onEndEditMethod` to `onEndEditTarget`. Code reads and writes `text` at any time; the
/// field shows it in `textComponent` (with a caret while focused) and shows the placeholder
/// label while the text is empty. Only one field is focused at a time.
class InputField final : public Component {
public:
    std::string text;
    std::string placeholder;               // empty: keep the placeholder label's own text
    int characterLimit = 0;                // in characters; 0: no limit
    std::string contentType = "standard";  // "standard", "integer" (-12) or "decimal" (-1.5)
    Ref<Text> textComponent;               // unset: the Text of a child named "Text"
    Ref<Text> placeholderComponent;        // unset: the Text of a child named "Placeholder"
    bool interactable = true;
    ObjectRef onEndEditTarget;    // unset: this object
    std::string onEndEditMethod;  // empty: no message

    /// Starts editing (as a press on the field does).
    void focus();
    /// Ends editing and sends the end-edit message; nothing when not focused.
    void endEdit();
    bool isFocused() const { return focused_; }
    /// Appends text as if typed: characters the content type refuses and those beyond the
    /// limit are dropped.
    void type(std::string_view typed);
    /// Deletes the last character.
    void backspace();

private:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    /// Drops the focus (and the system's text input); false when the field had none.
    bool releaseFocus();
    void OnMouseDown() override;
    void refresh();
    bool accepts(uint32_t codePoint) const;

    bool focused_ = false;
    bool pressedThisFrame_ = false;
    double focusTime_ = 0.0;
};

}  // namespace gw
