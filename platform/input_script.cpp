/*
 * Turns the text of an input script into a list of events and puts that list in replay order.
 * parseInputScript cuts the text into lines, hands each one to the JSON reader and then to
 * parseLine, which checks its shape and fills one InputEvent; the first bad line stops the whole
 * parse. Events come out in file order, and InputScript::set sorts them by frame, which the replay
 * relies on.
 */
#include "platform/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/json.h"
#include "platform/limits.h"

namespace gw {

namespace {

using Json = nlohmann::json;

const std::string kCoordinateText =
    std::to_string(-long(limits::kMaxCoordinate)) + " to " + std::to_string(long(limits::kMaxCoordinate));

// windowEventName and parseWindowEvent both search this table, so a new WindowEvent needs a row
// here to have a name in either direction. The error text in parseLine lists the names by hand.
constexpr struct {
    WindowEvent event;
    const char* name;
} kWindowNames[] = {
    {WindowEvent::FocusLost, "focus_lost"}, {WindowEvent::FocusGained, "focus_gained"},
    {WindowEvent::Minimized, "minimized"},  {WindowEvent::Restored, "restored"},
    {WindowEvent::Background, "background"}, {WindowEvent::Foreground, "foreground"},
};

bool knownKey(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN; }

// The bounds are inclusive. out.x may already be overwritten when this returns false, so the
// caller must drop the point then.
bool readPoint(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !jsonFloat(j[0], out.x) || !jsonFloat(j[1], out.y)) return false;
    return std::fabs(out.x) <= limits::kMaxCoordinate && std::fabs(out.y) <= limits::kMaxCoordinate;
}

// On failure `why` gets the reason without a line number, and `e` may be half filled. The returns
// use the comma operator: they set `why`, then yield false.
bool parseLine(const Json& j, InputEvent& e, std::string& why) {
    if (!j.is_object()) return why = "expected a JSON object", false;
    int64_t frame = 0;
    // The contains test must come first: operator[] on a const object is undefined for an absent
    // key.
    if (!j.contains("frame") || !jsonInteger(j["frame"], 1, limits::kMaxScriptFrame, frame))
        return why = "\"frame\" must be a whole number from 1 to " + std::to_string(limits::kMaxScriptFrame), false;
    e.frame = uint64_t(frame);
    int kinds = 0;
    // Once exactly one kind is known to be present, the order of the branches below does not
    // matter. A line with both "key" and "text" counts 2 and is refused.
    for (const char* k : {"pointer", "key", "button", "text", "window"}) kinds += j.contains(k) ? 1 : 0;
    if (kinds != 1)
        return why = "needs exactly one of \"pointer\", \"key\", \"button\", \"text\" or \"window\"", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"frame", "pointer", "world", "screen", "key", "button", "action", "text", "window"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
            return why = "unknown key \"" + it.key() + "\"", false;
    }
    if (j.contains("pointer")) {
        const Json& p = j["pointer"];
        // A value that is not a string becomes "", which matches no action and ends in the same
        // error as a misspelt one.
        const std::string act = p.is_string() ? p.get<std::string>() : "";
        if (act == "move")
            e.kind = InputEvent::Kind::PointerMove;
        else if (act == "down")
            e.kind = InputEvent::Kind::PointerDown;
        else if (act == "up")
            e.kind = InputEvent::Kind::PointerUp;
        else
            return why = "\"pointer\" must be \"move\", \"down\" or \"up\"", false;
        if (j.contains("world") && j.contains("screen")) return why = "give \"world\" or \"screen\", not both", false;
        if (j.contains("world") || j.contains("screen")) {
            e.world = j.contains("world");
            if (!readPoint(e.world ? j["world"] : j["screen"], e.pos))
                return why = "a position must be two numbers [x, y], each within " + kCoordinateText, false;
        } else if (e.kind == InputEvent::Kind::PointerMove) {
            return why = "a pointer move needs \"world\" or \"screen\"", false;
        } else {
            e.hasPos = false;  // press or release where the pointer is
        }
        return true;
    }
    if (j.contains("text")) {
        if (!j["text"].is_string()) return why = "\"text\" must be a text", false;
        e.kind = InputEvent::Kind::Text;
        e.text = j["text"].get<std::string>();
        return true;
    }
    if (j.contains("window")) {
        const Json& w = j["window"];
        if (!w.is_string() || !parseWindowEvent(w.get<std::string>(), e.window))
            return why = "\"window\" must be \"focus_lost\", \"focus_gained\", \"minimized\", \"restored\", "
                         "\"background\" or \"foreground\"",
                   false;
        e.kind = InputEvent::Kind::Window;
        return true;
    }
    const bool key = j.contains("key");
    // The other three kinds have returned by now, so without "key" there must be a "button".
    const Json& n = key ? j["key"] : j["button"];
    if (!n.is_string() || n.get<std::string>().empty()) return why = "the key or button name must be a text", false;
    e.name = n.get<std::string>();
    if (key && !knownKey(e.name)) return why = "unknown key \"" + e.name + "\"", false;
    const std::string act = j.contains("action") && j["action"].is_string() ? j["action"].get<std::string>() : "";
    if (act != "down" && act != "up") return why = "\"action\" must be \"down\" or \"up\"", false;
    if (key)
        e.kind = act == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    else
        e.kind = act == "down" ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    return true;
}

}  // namespace

const char* windowEventName(WindowEvent e) {
    for (const auto& w : kWindowNames)
        if (w.event == e) return w.name;
    return "";
}

bool parseWindowEvent(std::string_view name, WindowEvent& out) {
    for (const auto& w : kWindowNames)
        if (name == w.name) return out = w.event, true;
    return false;
}

bool parseInputScript(std::string_view text, std::vector<InputEvent>& out, std::string& error) {
    std::vector<InputEvent> events;
    size_t lineNo = 0, pos = 0;
    while (pos <= text.size()) {
        // On the last line find gives npos, and min turns that into the end of the text, so a
        // final newline is not needed.
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count too, so that the number in a message matches the line in
        // the file.
        ++lineNo;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string bad;
        const std::optional<Json> parsed = parseJson(line, bad);
        if (!parsed) {
            error = "line " + std::to_string(lineNo) + ": not valid JSON (" + bad + ")";
            return false;
        }
        const Json& j = *parsed;
        InputEvent e;
        std::string why;
        if (!parseLine(j, e, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        events.push_back(std::move(e));
    }
    // `out` is first touched here, so a failed parse leaves the caller's list as it was.
    out = std::move(events);
    return true;
}

// The sort must be stable: a "down" and an "up" both on frame 12 keep their file order. due stops
// at the first later frame, so an unsorted list would hold back the lines behind it.
void InputScript::set(std::vector<InputEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    events_ = std::move(events);
    pos_ = 0;
}

}  // namespace gw
