/*
 * A press runs a chain of steps by method name: press() plays the sound and waits 0.5 s,
 * CrossfadeDelayed() starts the fade, and ExitDelayed() loads the scene that menu() picks for the
 * platform.
 */
#include "scenes/Go_Main.h"

#include "core/fade.h"
#include "core/names.h"
#include "core/sounds.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void Go_Main::OnMouseDown() { press(); }

void Go_Main::press() {
    gw::playSound(engine(), sound::ButtonPress);
    schedule("CrossfadeDelayed", 0.5f);
}

void Go_Main::CrossfadeDelayed() { fade::outThen(*this, "ExitDelayed", menu(), "the menu"); }

const char* Go_Main::menu() const {
    return engine().platform() == gw::Platform::Android ? "MainMenuPhone" : "MainMenu";
}

void Go_Main::ExitDelayed() { engine().loadScene(menu()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Go_Main, GW_NO_FIELDS, GW_METHODS(CrossfadeDelayed, ExitDelayed))
