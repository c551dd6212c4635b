#pragma once
#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// Writes a number of its own, which nothing changes, into the label "Life" every frame.
/// It would overwrite the lives that arriving enemies count down, so no level carries it.
class Screen_Interface final : public gw::Component {
private:
    void Start() override;
    void Update() override;

    gw::Ref<gw::Text> life;
    int lives = 0;
};

}  // namespace Quorlin
