#pragma once
// Reading and writing the wave editor's input fields.
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls.h"

namespace Quorlin::editor_text {

/// A whole number written in `text` (surrounding blanks and a leading '+' allowed), or nothing.
std::optional<int> parseInt(std::string_view text);
/// The shortest decimal text that reads back as `v` ("0.4", "20").
std::string formatFloat(float v);
/// The InputField of the scene object `name`; logs and returns null when there is none.
gw::InputField* field(const gw::Component& from, std::string_view name);
/// Writes `text` into the input field of the scene object `name`, if there is one.
void setField(const gw::Component& from, std::string_view name, const std::string& text);

/// `text` as the player is shown it: every mention of the per-user folder `dir` (a path ending
/// in '/') left out, so that its files read "waves/easy.json", never the whole path.
std::string withinFolder(std::string text, const std::string& dir);
/// Shows `text` on the editor's message line `label` (within the per-user folder, cut to what the
/// line holds) in place of whatever it said; an error also goes to the log, whole.
void say(gw::Text* label, const std::string& dir, const std::string& text, bool error);

}  // namespace Quorlin::editor_text
