#pragma once
#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The HUD speed button: a click or the key F switches the game between 1x and 2x speed
/// (the engine's time scale); its caption shows the speed in force.
class Game_Speed final : public gw::Component {
public:
    float fast = 2.0f;          // the speed of the second setting
    gw::Ref<gw::Text> caption;  // shows "1x" or "2x"

    void Toggle();

private:
    void Update() override;
    float shown_ = -1.0f;  // the speed the caption shows
};

}  // namespace Quorlin
