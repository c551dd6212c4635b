#pragma once
#include "platform/component.h"

namespace Quorlin {

/// An ice sprite of the ice emitter: removes itself `lifetime` seconds after it appears, so
/// an emitter that makes one every frame leaves no growing pile behind.
class Ice_Destroy final : public gw::Component {
public:
    float lifetime = 0.4f;  // seconds

    void onDestroy();

private:
    void Start() override;
};

}  // namespace Quorlin
