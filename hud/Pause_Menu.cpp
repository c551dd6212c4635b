#include "hud/Pause_Menu.h"

#include "level/Master_Instance.h"
#include "core/names.h"
#include "hud/Settings_Panel.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

void Pause_Menu::Start() { show(false); }

void Pause_Menu::Update() {
    inUpdate_ = true;
    if (pauseAsked_) {
        pauseAsked_ = false;
        Pause();
    }
    if (input().getKeyDown("P")) Toggle();
    // A game that loses the screen (a call, the home button, another window) stops as P stops
    // it, and the menu is there when the player comes back.
    if (input().screenLost() && !time().paused) Pause();
    auto* panel = names::componentOn<Settings_Panel>(*this, names::kSettingsPanel);
    // Escape steps back: out of the settings, then out of the pause.
    if (time().paused && input().getKeyDown("Escape")) {
        if (panel && panel->isOpen())
            panel->Close();
        else
            Resume();
    }
    // The settings panel hides the menu while it is open; the menu comes back when it closes.
    show(time().paused && !(panel && panel->isOpen()));
    inUpdate_ = false;
}

bool Pause_Menu::levelOver() const {
    const auto* level = names::onInstancePoint<Master_Instance>(*this);
    return level && level->Finish;
}

void Pause_Menu::show(bool on) {
    if (auto* canvas = gameObject().getComponent<gw::Canvas>()) canvas->setEnabled(on);
}

void Pause_Menu::Pause() {
    if (levelOver()) return;
    if (!inUpdate_) {
        pauseAsked_ = true;
        return;
    }
    engine().time().paused = true;
    show(true);
    hideHand(true);
}

void Pause_Menu::hideHand(bool hide) {
    auto* in = engine().system<gw::Input>();
    if (hide) {
        gw::ObjectRef hand = names::hand(*this);
        if (!hand) return;
        hand->setActive(false);
        hiddenHand_ = hand;
        if (in) in->setCursorVisible(true);
        return;
    }
    gw::ObjectRef hand = hiddenHand_;
    hiddenHand_ = {};
    if (!hand || hand->destroying()) return;
    hand->setActive(true);
    if (in) in->setCursorVisible(false);
}

void Pause_Menu::Resume() {
    if (auto* panel = names::componentOn<Settings_Panel>(*this, names::kSettingsPanel)) panel->Close();
    pauseAsked_ = false;
    engine().time().paused = false;
    show(false);
    hideHand(false);
}

void Pause_Menu::Toggle() {
    if (time().paused || pauseAsked_)
        Resume();
    else
        Pause();
}

void Pause_Menu::OpenSettings() {
    if (auto* panel = names::componentOn<Settings_Panel>(*this, names::kSettingsPanel)) {
        panel->Open();
        show(false);
    }
}

void Pause_Menu::Restart() { engine().loadScene(engine().sceneName()); }

void Pause_Menu::MainMenu() {
    engine().loadScene(engine().platform() == gw::Platform::Android ? "MainMenuPhone" : "MainMenu");
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Pause_Menu, GW_NO_FIELDS, GW_METHODS(Pause, Resume, Toggle, OpenSettings, Restart, MainMenu))
