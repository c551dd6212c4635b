#include "scenes/Go_Main.h"

#include "core/names.h"
#include "core/sounds.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

void Go_Main::OnMouseDown() {
    gw::playSound(engine(), sound::ButtonPress);
    schedule("CrossfadeDelayed", 0.5f);
}

void Go_Main::CrossfadeDelayed() {
    if (auto* fade = names::componentOn<gw::Animator>(*this, names::kCrossfade)) {
        fade->SetBool("out", true);
    } else {
        gw::Log::error("no \"Crossfade\" with an Animator in the scene; the menu opens without a fade");
    }
    schedule("ExitDelayed", 2.0f);
    engine().prepareScene(menu());  // the menu's pictures are made while the screen fades
}

const char* Go_Main::menu() const {
    return engine().platform() == gw::Platform::Android ? "MainMenuPhone" : "MainMenu";
}

void Go_Main::ExitDelayed() { engine().loadScene(menu()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Go_Main, GW_NO_FIELDS, GW_METHODS(CrossfadeDelayed, ExitDelayed))
