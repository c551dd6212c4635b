#pragma once
#include "platform/component.h"

namespace Quorlin {

/// Scenery: takes its depth from its y once, so lower things are drawn in front.
class TreeSetZ final : public gw::Component {
private:
    void Start() override;
};

}  // namespace Quorlin
