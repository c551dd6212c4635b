#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The small-post button: pressed, it hands the pointer to a flag cursor that drops the post
/// "MiniKT0" where the pointer is released; then it recharges for `delay` seconds behind a
/// progress bar, and when ready again it removes the post it made.
class MiniKt_Button final : public gw::Component {
public:
    float delay = 30.0f;  // recharge time

    void setOn();  // delayed call
    bool isOn() const { return on; }

    /// A saved level going on: the button waits `seconds` more before it can drop a post again.
    void resumeCooldown(float seconds);

private:
    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;
    void showFlag();
    void action();
    void setLook(bool ready);

    bool mouseover = false;
    bool on = true;
};

}  // namespace Quorlin
