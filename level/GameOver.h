#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The game-over panel: "Jump" or Return shows its pressed button ("GameOver1" instead of
/// "GameOver0"); releasing it goes back to the main menu.
class GameOver final : public gw::Component {
private:
    void Update() override;
    void show(bool pressed);
};

}  // namespace Quorlin
