// Data check (run by --check-data): in a level, the labels that hold the money and the lives must
// show integers, since every change of either is read back from the label.
#include "level/label_check.h"

#include "core/label_int.h"
#include "core/names.h"
#include "level/Master_Instance.h"
#include "platform/data_check.h"
#include "platform/loader.h"
#include "platform/ui.h"

namespace Quorlin {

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
