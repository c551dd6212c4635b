#pragma once
#include "platform/component.h"

namespace Quorlin {

/// Letterboxes its object's camera to 16:9 at creation and again whenever the screen size
/// changes: bands above and below on a narrower screen, left and right on a wider one.
class Camera16x9 final : public gw::Component {
private:
    void Start() override;
    void OnScreenResized() override;
    void letterbox();
};

}  // namespace Quorlin
