#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The level's pause: P or the HUD pause button stops the game (the engine's pause) and shows
/// this object's canvas with Resume, Settings, Restart and Main menu. Sits on an object that
/// runs while paused. A finished level is not paused. Escape closes the settings, then resumes.
/// Losing the screen (focus, minimised, background) pauses too; the game stays paused on return.
class Pause_Menu final : public gw::Component {
public:
    void Pause();
    void Resume();
    void Toggle();
    /// Shows the settings panel ("SettingsPanel") in place of the menu until it is closed.
    void OpenSettings();
    void Restart();
    void MainMenu();

private:
    void Start() override;
    void Update() override;
    void show(bool on);
    bool levelOver() const;

    // A press of the HUD button is handed out before the frame's updates; the pause then starts
    // in this menu's Update, where the P key's does, so that the frame plays whole either way.
    bool inUpdate_ = false;
    bool pauseAsked_ = false;
    // The hand shown over a button of the game stands still while the game is paused and the
    // system pointer is hidden under it: the pause puts the system pointer back and hides the
    // hand, the resume turns them round again.
    gw::ObjectRef hiddenHand_;
    void hideHand(bool hide);
};

}  // namespace Quorlin
