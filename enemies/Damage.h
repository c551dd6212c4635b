#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The damage an arrow does to the enemy it touches; set by the tower that shoots it.
class Damage final : public gw::Component {
public:
    int Damage_ = 1;
};

}  // namespace Quorlin
