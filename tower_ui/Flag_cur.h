#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The flag cursor of the small-post button: follows the pointer and, on a release away from
/// anything pressable, drops the post "MiniKT0" there; Escape or a press on something else
/// abandons it.
class Flag_cur final : public gw::Component {
private:
    void Update() override;
};

}  // namespace Quorlin
