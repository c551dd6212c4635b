#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The trap cursor "trap_" under a mage tower: follows the pointer and drops the trap
/// "MT/BaseTrap" where the pointer is released over open ground; a press on something
/// pressable, or Escape, cancels it.
class TrapCur final : public gw::Component {
private:
    void Update() override;
};

}  // namespace Quorlin
