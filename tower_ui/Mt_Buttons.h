#pragma once
#include "tower_ui/Purchase_Button.h"

namespace Quorlin {

/// A button of the mage tower's interface, acting by its name: "MTFire" (fire bolts, damage
/// 5), "Ice", "Trap" (drops one trap at a time where the pointer is next released) or "sell".
class Mt_Buttons final : public Purchase_Button {
public:
    gw::SpritePath clicked;  // the pressed look

    void action();
    void actionEnd() { Purchase_Button::actionEnd(); }
    /// The "Trap" button is greyed (alpha 0.5) while the tower has a trap or a trap cursor
    /// (a child "trap_"), and usable (alpha 1) otherwise.
    void enableTrap();
    /// With true, gives the pointer to a trap cursor "trap_" under the tower.
    void showTrap(bool value);

private:
    friend class Purchase_Button;  // its card shows what the upgrade gives
    gw::SpritePath& pressedLook() override { return clicked; }
    void afterGreying() override;
    void beforeFrame() override;
    void released() override;

    int damage = 5;
};

}  // namespace Quorlin
