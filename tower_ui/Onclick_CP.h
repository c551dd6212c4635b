#pragma once
#include "tower_ui/Purchase_Button.h"

namespace Quorlin {

/// A build button of a construction site's menu, named after the tower kind it builds ("AT",
/// "KT", "MT"). Released after a press it pays the tower's price, hides the menu, shows a
/// 4-second progress bar over the site and then replaces the site by the tower kind + "0".
class Onclick_CP final : public Purchase_Button {
public:
    static constexpr float kTowerAbove = 0.1f;  // the tower stands this much above its site's centre

    gw::SpritePath clicked;  // the pressed look
    gw::ObjectRef parent_;   // the construction site (set at creation)

    void createTower();
    /// Hides the menu and its buttons and makes the site deaf, while the build runs.
    void removeChildren();
    void Instantiate_Tower();
    void onDestroy();

private:
    void Start() override;
    gw::SpritePath& pressedLook() override { return clicked; }
    bool checksRecord() const override { return false; }
    void tookPress() override;
    void released() override;
    void dismiss() override;
};

}  // namespace Quorlin
