/*
 * Waits for this object's canvas to be enabled, then once plays the ending's sound and activates
 * its objects.
 */
#include "level/Ending_Display.h"

#include "core/names.h"
#include "core/sounds.h"
#include "platform/audio.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

void Ending_Display::Update() {
    if (shown) return;
    const auto* canvas = gameObject().getComponent<gw::Canvas>();
    if (!canvas || !canvas->enabled()) return;
    shown = true;
    const auto* lives = names::componentOn<gw::Text>(*this, names::kLife);
    // Only the exact text "0" is a defeat; a missing label counts as a victory.
    const bool defeat = lives && lives->text == "0";
    gw::playSound(engine(), defeat ? sound::Defeat : sound::Victory);
    for (const gw::ObjectRef& show : defeat ? lost : won)
        if (show) show->setActive(true);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Ending_Display, GW_FIELDS(won, lost), GW_NO_METHODS)
