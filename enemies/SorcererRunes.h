#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The rune mark a sorcerer casts on a tower (and its turning child "Ring"): lives as long as
/// the runes hold, read from the level controller.
class SorcererRunes final : public gw::Component {
public:
    void Destroy_();

private:
    void Start() override;
    void Update() override;
};

}  // namespace Quorlin
