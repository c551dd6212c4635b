#pragma once
#include "platform/component.h"

namespace Quorlin {

/// A construction site ("CP"): pressing it opens its build menu "Interface/CP" over it.
class CP_Controller final : public gw::Component {
public:
    bool clicked = false;  // a build button was pressed: the site never takes presses again

private:
    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    bool mouseover = false;
};

}  // namespace Quorlin
