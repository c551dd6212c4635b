#include "scenes/Camera16x9.h"

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

void Camera16x9::Start() { letterbox(); }

// The window changed (resize, fullscreen, a phone turning): the same rule again, so that no
// band or crop is left from the old size.
void Camera16x9::OnScreenResized() { letterbox(); }

void Camera16x9::letterbox() {
    auto* camera = gameObject().getComponent<gw::Camera>();
    const gw::Screen& screen = engine().screen;
    if (!camera || screen.width <= 0 || screen.height <= 0) {
        if (!camera) gw::Log::error("Camera16x9 on \"" + gameObject().path() + "\" has no Camera beside it");
        return;
    }
    const float r = (float(screen.width) / float(screen.height)) / 1.7777778f;
    if (r < 1.0f) {
        camera->viewport = {0.0f, (1.0f - r) * 0.5f, 1.0f, r};
    } else {
        camera->viewport = {(1.0f - 1.0f / r) * 0.5f, 0.0f, 1.0f / r, 1.0f};
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Camera16x9, GW_NO_FIELDS, GW_NO_METHODS)
