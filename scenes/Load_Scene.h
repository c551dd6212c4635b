#pragma once
#include "platform/component.h"
#include "platform/sprite.h"

namespace Quorlin {

/// The logo scene: the logo "logo_" stands for a second, fades out, comes back, fades out once
/// more as "logo" is removed, and then the main menu opens (about 8 s in all). The fades move
/// the alpha by 0.01 a frame, so their length follows the frame rate.
class Load_Scene final : public gw::Component {
public:
    void fade_out_Logo();
    void fade_in_Logo();
    void NextScene();
    /// Puts this object on the layer "UI" (a missing layer is logged and changes nothing).
    void setLayer();

private:
    void Start() override;
    void Update() override;

    gw::ObjectRef logo;   // "logo", removed when the last fade-out begins
    gw::ObjectRef logo_;  // "logo_", the sprite that is faded
    gw::Ref<gw::SpriteRenderer> logoSprite;
    bool sw1 = false;  // fading out
    bool sw2 = false;  // fading in
    bool sw3 = false;  // the fade-in has begun: the next fade-out is the last
};

}  // namespace Quorlin
