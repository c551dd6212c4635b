#pragma once
#include "platform/component.h"

namespace Quorlin {

/// Back-to-menu button: a press fades the screen to black after 0.5 s and opens the main menu
/// for the platform 2 s later.
class Go_Main final : public gw::Component {
public:
    /// What a press does (also the end panel's key, Key_Press).
    void press();
    void CrossfadeDelayed();
    void ExitDelayed();

private:
    void OnMouseDown() override;
    const char* menu() const;  // the main menu of the platform
};

}  // namespace Quorlin
