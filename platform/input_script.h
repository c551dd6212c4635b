#pragma once
// Input scripts (--input FILE): the line format, its parser, and the replay that hands each line
// out when its frame samples input. The live input state that applies them is platform/input.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gw {

/// What happens to the game's window or app: the window loses or regains the keyboard focus, is
/// minimised (or hidden) and restored, or the app goes to the background and comes back (a phone's
/// home button or a call; a browser tab that is hidden). SDL's window and app events and a
/// browser's page visibility all arrive as these (Input::windowEvent).
enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored, Background, Foreground };
/// "focus_lost", "focus_gained", "minimized", "restored", "background", "foreground".
const char* windowEventName(WindowEvent e);
/// The event of a name above; false for any other text.
bool parseWindowEvent(std::string_view name, WindowEvent& out);

/// One line of an input script (--input FILE), applied when frame `frame` samples input.
/// Lines are JSON objects, one action each:
///   {"frame": 12, "pointer": "move"|"down"|"up", "world": [x, y]}   (or "screen": [px, py],
///                                                                    top-left origin, y down;
///                                                                    "down"/"up" may omit it)
///   {"frame": 12, "key": "Escape", "action": "down"|"up"}
///   {"frame": 12, "button": "Jump", "action": "down"|"up"}
///   {"frame": 12, "text": "typed text"}
///   {"frame": 12, "window": "focus_lost"}   (a WindowEvent by its name)
/// Blank lines and lines starting with '#' are skipped. Frames are counted from 1.
struct InputEvent {
    enum class Kind { PointerMove, PointerDown, PointerUp, KeyDown, KeyUp, ButtonDown, ButtonUp, Text, Window };
    uint64_t frame = 0;
    Kind kind = Kind::PointerMove;
    bool world = true;   // pos is in world units (else screen pixels)
    bool hasPos = true;  // false: a pointer press or release where the pointer already is
    Vec2 pos{};
    std::string name;  // key or button name
    std::string text;
    WindowEvent window = WindowEvent::FocusLost;  // for Kind::Window
};
/// Parses a whole script; on error returns false and names the line in `error`.
bool parseInputScript(std::string_view text, std::vector<InputEvent>& out, std::string& error);

/// Replays a parsed script: the lines in frame order (lines of one frame in file order).
class InputScript {
public:
    void set(std::vector<InputEvent> events);
    /// Calls `apply` on every line due by `frame` not yet handed out, in order.
    template <class F> void due(uint64_t frame, F&& apply) {
        while (pos_ < events_.size() && events_[pos_].frame <= frame) apply(events_[pos_++]);
    }

private:
    std::vector<InputEvent> events_;
    size_t pos_ = 0;
};

}  // namespace gw
