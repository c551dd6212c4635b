#pragma once
#include "platform/component.h"

namespace Quorlin {

class Master_Instance;

/// The price shown under an interface button (a child of the button with a Text): the
/// button's price from the level controller, or with `refund` what selling the tower returns.
/// It shows and dims with its button and is hidden for free buttons.
class Price_Tag final : public gw::Component {
public:
    bool refund = false;  // show the sell refund of the tower instead of a price

private:
    void Start() override;
    void Update() override;

    gw::Ref<Master_Instance> masterPoint;
};

}  // namespace Quorlin
