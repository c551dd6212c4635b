#pragma once
#include "platform/component.h"

namespace Quorlin {

/// On a panel's button: Space (the virtual button "Jump") or Return, pressed and released while
/// the button is shown, presses it as a click does. The victory panel's "Next" takes the keys
/// that the defeat panel's button takes; the desktop caption names them, the phone's names none.
class Key_Press final : public gw::Component {
private:
    void Update() override;

    bool down_ = false;  // the key went down while the button was shown
};

}  // namespace Quorlin
