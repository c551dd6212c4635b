/*
 * Moves text between the wave editor and its controls: reads whole numbers, finds and fills input
 * fields by object name, and writes the message line. Messages pass through withinFolder, so the
 * player sees short file names while the log gets the full text.
 */
#include "editor/editor_text.h"

#include <charconv>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/text_checks.h"
#include "platform/ui.h"

namespace Quorlin::editor_text {

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading '+', so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: " 12 " gives 12, but "12a", an empty text and a number too
    // large for int give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string formatFloat(float v) { return gw::formatFloat(v); }

gw::InputField* field(const gw::Component& from, std::string_view name) {
    gw::ObjectRef obj = from.find(name);
    gw::InputField* f = obj ? obj->getComponent<gw::InputField>() : nullptr;
    if (!f) gw::Log::error("wave editor: no input field \"" + std::string(name) + "\" in the scene");
    return f;
}

void setField(const gw::Component& from, std::string_view name, const std::string& text) {
    if (gw::InputField* f = field(from, name)) f->text = text;
}

// The folder with its '/' goes first, then the bare name. With dir "/u/me/", "/u/me/waves/a.json"
// reads "waves/a.json", and "/u/me" alone reads "the per-user folder".
std::string withinFolder(std::string text, const std::string& dir) {
    if (dir.empty()) return text;
    for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at)) text.erase(at, dir.size());
    // The folder itself, named without its last '/'.
    const std::string bare = dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
    static const std::string kFolder = "the per-user folder";
    // A dir of "/" leaves bare empty, and an empty search text matches everywhere, so the loop
    // would never end. The search resumes after the inserted words for the same reason.
    if (!bare.empty())
        for (size_t at = text.find(bare); at != std::string::npos; at = text.find(bare, at + kFolder.size()))
            text.replace(at, bare.size(), kFolder);
    return text;
}

namespace {
// About two lines of the message line at its size: a longer message is cut, not dropped.
constexpr size_t kShownMessageBytes = 200;
}  // namespace

void say(gw::Text* label, const std::string& dir, const std::string& text, bool error) {
    // An empty text clears the line: the action went through and has nothing to add.
    if (label) label->text = text.empty() ? std::string() : gw::cutToFit(withinFolder(text, dir), kShownMessageBytes);
    if (error) gw::Log::error("wave editor: " + text);
}

}  // namespace Quorlin::editor_text
