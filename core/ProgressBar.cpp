/*
 * Feeds frame time to a 0.01 s fixed-step timer whose steps shorten the fill's x scale, and
 * destroys the parent object once that scale is below zero or the exit canvas is enabled.
 */
#include "core/ProgressBar.h"

#include "core/names.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace Quorlin {

void ProgressBar::Start() {
    // A `time` of 2 gives 200 steps, each taking 1/200 off the scale. Computed once, so later
    // changes to `time` don't alter the pace.
    customtime = time / 0.01f;
    m_FixedUpdate = std::make_unique<CustomFixedUpdate>(0.01f, [this] { MyFixedUpdate(); });
    UI_Exit = find(names::kUIExit);
}

void ProgressBar::Update() {
    if (UI_Exit) {
        if (auto* canvas = UI_Exit->getComponent<gw::Canvas>(); canvas && canvas->enabled()) destroyBar();
    }
    if (!activated && time != 0.0f) activated = true;
    m_FixedUpdate->Update(gw::Component::time().deltaTime());
}

void ProgressBar::MyFixedUpdate() {
    if (activated) decrease();
}

void ProgressBar::decrease() {
    gw::Vec3 s = transform().localScale();
    if (s.x >= 0.0f) {
        s.x -= 1.0f / customtime;
        transform().setLocalScale(s);
    } else {
        destroyBar();
    }
}

void ProgressBar::destroyBar() {
    gw::GameObject* root = transform().parent();
    destroy(root ? root->ref() : object());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::ProgressBar, GW_FIELDS(time), GW_METHODS(MyFixedUpdate, decrease))
