#pragma once
#include "platform/component.h"

namespace Quorlin {

/// Keeps a cursor object (the hand) on the pointer, in front of everything but the interface.
class Hand final : public gw::Component {
private:
    void Update() override;
};

}  // namespace Quorlin
