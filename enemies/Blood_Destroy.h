#pragma once
#include "platform/component.h"

namespace Quorlin {

/// A blood splash: kept under "Environment" and gone after a second.
class Blood_Destroy final : public gw::Component {
public:
    void onDestroy();

private:
    void Start() override;
    void Update() override;
};

}  // namespace Quorlin
