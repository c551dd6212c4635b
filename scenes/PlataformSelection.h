#pragma once
#include "platform/component.h"

namespace Quorlin {

/// Opens the main menu made for the platform: "MainMenuPhone" on Android, "MainMenu" elsewhere.
class PlataformSelection final : public gw::Component {
private:
    void Start() override;
};

}  // namespace Quorlin
