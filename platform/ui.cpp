// Canvas visibility shared by drawing and pointer picking.
#include "platform/ui.h"

namespace gw {

bool hiddenByCanvas(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent()) {
        for (const auto& c : g->components())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->enabled()) return true;
    }
    return false;
}

}  // namespace gw
