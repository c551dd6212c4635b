/*
 * Shows or hides list entries every frame by comparing their height with a band that follows the
 * camera.
 */
#include "editor/List_Clip.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

namespace {
void clip(gw::GameObject& go, float lo, float hi) {
    if (auto* canvas = go.getComponent<gw::Canvas>()) {
        const float y = go.transform.position().y;
        const bool inside = y >= lo && y <= hi;
        // The Canvas is touched only when its state has to change.
        if (canvas->enabled() != inside) canvas->setEnabled(inside);
    }
}
}  // namespace

void List_Clip::Update() {
    const gw::Camera* cam = engine().mainCamera();
    const float at = cam ? cam->transform().position().y : 0.0f;
    // With the camera at y = 2 the default band runs from -2.05 to 5.35; without a main camera it
    // lies around 0.
    const float lo = at + bottom, hi = at + top;
    if (holder)
        for (gw::GameObject* entry : holder->transform.children()) clip(*entry, lo, hi);
    for (const gw::ObjectRef& row : engine().findGameObjectsWithTag(rowTag)) clip(*row, lo, hi);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::List_Clip, GW_FIELDS(holder, rowTag, top, bottom), GW_NO_METHODS)
