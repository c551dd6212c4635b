#pragma once
#include "tower_ui/Purchase_Button.h"

namespace Quorlin {

/// A button of the archer tower's interface, acting by its name: "Fire" (fire arrows, damage
/// 4), "Ratio" (a shot every 0.6 s), "Accuracy" (accuracy mode 1, one more damage) or "sell".
class At_Buttons final : public Purchase_Button {
public:
    gw::SpritePath clicked;  // the pressed look

    void action();

private:
    friend class Purchase_Button;  // its card shows what the upgrade gives
    gw::SpritePath& pressedLook() override { return clicked; }
    void released() override;

    float s_timer = 0.6f;
    int accuracy_mode = 1;
    int damage = 4;
};

}  // namespace Quorlin
