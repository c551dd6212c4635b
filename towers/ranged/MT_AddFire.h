#pragma once
#include "platform/component.h"

namespace Quorlin {

class Fire_Pooling;

/// A flame emitter: while enabled, leaves a pooled flame at its own position every frame (the
/// fire bolt's add-ons "add3" and "add4" circle the bolt as it spins).
class MT_AddFire final : public gw::Component {
public:
    void CreateFire();

private:
    void Start() override;
    void Update() override;

    gw::Ref<Fire_Pooling> firelist;
};

}  // namespace Quorlin
