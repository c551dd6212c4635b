#include "editor/editor_text.h"

#include <charconv>

#include "platform/log.h"
#include "platform/numbers.h"

namespace Quorlin::editor_text {

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

}  // namespace Quorlin::editor_text
