/*
 * Whether the question is open is not stored: asking() reads it from the canvas of the child
 * "Confirm", which showConfirm() switches. Update() lets Escape toggle it, and Quit() fades before
 * QuitNow() ends the game.
 */
#include "scenes/Quit_Menu.h"

#include "core/fade.h"
#include "core/names.h"
#include "hud/Settings_Panel.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

namespace {
constexpr const char* kConfirm = "Confirm";

gw::Canvas* confirmCanvas(const gw::GameObject& root) {
    gw::ObjectRef c = root.findChild(kConfirm);
    return c ? c->getComponent<gw::Canvas>() : nullptr;
}
}  // namespace

bool Quit_Menu::asking() const {
    const gw::Canvas* c = confirmCanvas(gameObject());
    return c && c->enabled();
}

bool Quit_Menu::settingsOpen() const {
    const auto* panel = names::componentOn<Settings_Panel>(*this, names::kSettingsPanel);
    return panel && panel->isOpen();
}

void Quit_Menu::Update() {
    // Both tests are needed: settingsWereOpen_ covers a panel that has already closed on this same
    // Escape, settingsOpen() one that is still open.
    if (input().getKeyDown("Escape") && !settingsWereOpen_ && !settingsOpen()) {
        if (asking())
            Stay();
        else
            Ask();
    }
    // Stored after the Escape test, which needs the state of the frame before.
    settingsWereOpen_ = settingsOpen();
}

void Quit_Menu::showConfirm(bool on) {
    if (gw::Canvas* c = confirmCanvas(gameObject())) c->setEnabled(on);
}

void Quit_Menu::Ask() { showConfirm(true); }
void Quit_Menu::Stay() { showConfirm(false); }
void Quit_Menu::Quit() { fade::outThen(*this, "QuitNow", ""); }
void Quit_Menu::QuitNow() { engine().quit(); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Quit_Menu, GW_NO_FIELDS, GW_METHODS(Ask, Stay, Quit, QuitNow))
