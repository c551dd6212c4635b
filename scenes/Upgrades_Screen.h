#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The upgrade screen (scene "Upgrades"): a row per upgrade of data/upgrades.json, laid out in
/// `columns` columns from `origin`; a tap on a row buys it with stars won in the campaign, "Reset"
/// (ResetAll) gives every star back. The bought upgrades are saved with the progress.
class Upgrades_Screen final : public gw::Component {
public:
    std::string rowTemplate = "Upgrades/Row";
    int columns = 2;
    gw::Vec3 origin{-4.6f, 2.2f, -1.0f};  // the first row's centre
    float columnStep = 9.2f;
    float rowStep = 1.75f;
    gw::Ref<gw::Text> starsLabel;  // "N stars to spend"
    gw::Ref<gw::Text> message;     // why the last tap bought nothing
    int rows = 0;                  // rows made

    void ResetAll();
    /// A row was tapped: buys its upgrade when it can, else says why.
    void tapped(const std::string& id);
    void refresh();

private:
    void Start() override;
};

/// A row of the upgrade screen: its upgrade's name, what it does and its cost or "Bought".
class Upgrade_Row final : public gw::Component {
public:
    std::string id;
    bool bought = false;

    void refresh();

private:
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
