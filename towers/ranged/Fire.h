#pragma once
#include "platform/component.h"

namespace Quorlin {

/// A pooled flame: each time it is lit (activated) it goes out again after 1 s (0.3 s on
/// Android phones) and so returns to the pool.
class Fire final : public gw::Component {
public:
    void Destroy();

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quorlin
