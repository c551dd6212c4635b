/*
 * A click plays the sound, waits 0.5 s, fades and loads `scene`. Further clicks are ignored while
 * either step is scheduled, so a double click does not start the chain twice.
 */
#include "scenes/Open_Screen.h"

#include "core/fade.h"
#include "core/sounds.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void Open_Screen::OnMouseUpAsButton() {
    if (isScheduled("CrossfadeDelayed") || isScheduled("ExitDelayed")) return;
    gw::playSound(engine(), sound::ButtonPress);
    schedule("CrossfadeDelayed", 0.5f);
}

void Open_Screen::CrossfadeDelayed() { fade::outThen(*this, "ExitDelayed", scene, "the screen"); }

void Open_Screen::ExitDelayed() { engine().loadScene(scene); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Open_Screen, GW_FIELDS(scene), GW_METHODS(CrossfadeDelayed, ExitDelayed))
