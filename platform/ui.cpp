// Canvas visibility shared by drawing and pointer picking.
#include "platform/ui.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"

namespace gw {

// Walks from the object up to the root; one disabled Canvas on the way is enough, even above an
// enabled one.
bool hiddenByCanvas(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent()) {
        for (const auto& c : g->components())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->enabled()) return true;
    }
    return false;
}

namespace {
// Live Modal panels in the order they came alive; handles, so that a removed one is skipped.
std::vector<Ref<Modal>>& liveModals() {
    // One list serves every engine in the process, which is why shownModal() compares engines.
    static std::vector<Ref<Modal>> v;
    return v;
}

// The nearest Canvas upwards decides, not the highest order; without one the order is 0.
int canvasOrder(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent())
        if (const Canvas* c = g->getComponent<Canvas>()) return c->sortingOrder;
    return 0;
}
}  // namespace

void Modal::OnEnable() { liveModals().push_back(Ref<Modal>(this)); }

void Modal::OnDisable() {
    auto& v = liveModals();
    // Handles whose panel is gone are dropped too. Enabling again appends at the end, so the panel
    // then counts as shown last.
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<Modal>& m) { return !m.get() || m.get() == this; }),
            v.end());
}

const GameObject* shownModal(const Engine& engine) {
    const GameObject* best = nullptr;
    int bestOrder = 0;
    for (const Ref<Modal>& r : liveModals()) {
        const Modal* m = r.get();
        if (!m || &m->engine() != &engine) continue;
        const GameObject& go = m->gameObject();
        if (!go.activeInHierarchy() || hiddenByCanvas(go)) continue;
        const int order = canvasOrder(go);
        // With >= the later of two equals wins: orders 5, 7, 7 give the third panel.
        if (!best || order >= bestOrder) best = &go, bestOrder = order;
    }
    return best;
}
}  // namespace gw
