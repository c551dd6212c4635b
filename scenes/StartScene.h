#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The first scene's only job: bring up the social layer as the game loads, then hand over to
/// the scene with build index 1 (the platform switch).
class StartScene final : public gw::Component {
private:
    void Awake() override;
    void Start() override;
};

}  // namespace Quorlin
