#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

/// A menu button that opens another screen: a press fades the screen after 0.5 s and opens the
/// scene `scene` 2 s later, as the menu's other buttons do.
class Open_Screen final : public gw::Component {
public:
    std::string scene;  // the scene to open

    void CrossfadeDelayed();
    void ExitDelayed();

private:
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
