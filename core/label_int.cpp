#include "core/label_int.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/Master_Instance.h"
#include "core/names.h"
#include "platform/loader.h"
#include "platform/ui.h"

namespace Quorlin {

std::optional<int> parseLabelInt(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void checkLevelLabels(const std::string& file, const std::vector<gw::GameObject*>& roots,
                      std::vector<std::string>& errors) {
    std::vector<gw::GameObject*> all;
    for (gw::GameObject* root : roots)
        for (gw::GameObject* go : root->hierarchy()) all.push_back(go);
    bool level = false;
    for (gw::GameObject* go : all) level = level || go->getComponent<Master_Instance>() != nullptr;
    if (!level) return;
    for (gw::GameObject* go : all) {
        if (go->name() != names::kMoney && go->name() != names::kLife) continue;
        const auto* label = go->getComponent<gw::Text>();
        if (label && !parseLabelInt(label->text))
            errors.push_back(file + ": " + go->path() + ": Text.text: \"" + label->text + "\" is not an integer (the " +
                             (go->name() == names::kMoney ? "money is" : "lives are") + " read from it)");
    }
}

}  // namespace Quorlin

namespace {
const bool kLabelCheckAdded = (gw::addDataCheck(Quorlin::checkLevelLabels), true);
}  // namespace
