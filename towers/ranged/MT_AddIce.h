#pragma once
#include "platform/component.h"

namespace Quorlin {

/// An ice emitter: while enabled, creates an ice sprite ("Global/Ice", 1.5 times wider and
/// taller than its template) at its own position every frame; each removes itself soon after.
class MT_AddIce final : public gw::Component {
public:
    void CreateFire();

private:
    void Update() override;
};

}  // namespace Quorlin
