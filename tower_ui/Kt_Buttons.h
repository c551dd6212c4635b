#pragma once
#include "tower_ui/Purchase_Button.h"

namespace Quorlin {

class KT_Controller;

/// A button of the knight tower's interface, acting by its name: "Damage" (knights deal 5 per
/// blow), "Life" (the shield: maximum life 25, a full heal, the tower's `lvl2` picture) or "sell".
class Kt_Buttons final : public Purchase_Button {
public:
    gw::SpritePath clicked;  // the pressed look

    void action();

private:
    friend class Purchase_Button;  // its card shows what the upgrade gives
    gw::SpritePath& pressedLook() override { return clicked; }
    void afterGreying() override;
    void released() override;

    int life = 25;
    int damage = 5;
    gw::Ref<KT_Controller> instancer;  // the tower
};

}  // namespace Quorlin
