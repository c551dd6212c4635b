/*
 * Waits for the canvas on its own object to be enabled, then activates one set of objects, once:
 * `lost` if the "Life" label reads exactly "0", otherwise `won`.
 */
#include "core/Ending_Display.h"

#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

void Ending_Display::Update() {
    if (shown) return;
    const auto* canvas = gameObject().getComponent<gw::Canvas>();
    if (!canvas || !canvas->enabled()) return;
    shown = true;
    const auto* lives = find("Life")->getComponent<gw::Text>();
    for (const gw::ObjectRef& show : lives && lives->text == "0" ? lost : won)
        if (show) show->setActive(true);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Ending_Display, GW_FIELDS(won, lost), GW_NO_METHODS)
