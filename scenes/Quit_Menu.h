#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The desktop main menu's way out: its "QuitButton", or Escape, asks first ("Confirm", a panel
/// with Quit and Stay); Quit fades out and ends the game, Stay or Escape again closes the
/// question. Escape that closes the settings panel asks nothing. Phones have none (the system
/// closes apps there).
class Quit_Menu final : public gw::Component {
public:
    void Ask();
    void Stay();
    void Quit();
    void QuitNow();
    bool asking() const;

private:
    void Update() override;
    void showConfirm(bool on);
    bool settingsOpen() const;

    bool settingsWereOpen_ = false;  // at the end of the last frame (its own Escape may close it first)
};

}  // namespace Quorlin
