/*
 * Chooses the menu scene by platform as soon as the object starts, and keeps no state.
 */
#include "scenes/PlataformSelection.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void PlataformSelection::Start() {
    engine().loadScene(engine().platform() == gw::Platform::Android ? "MainMenuPhone" : "MainMenu");
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::PlataformSelection, GW_NO_FIELDS, GW_NO_METHODS)
