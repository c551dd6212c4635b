#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

/// A button that calls `method` on the components of `target` when it is pressed and released.
class Send_Message final : public gw::Component {
public:
    gw::ObjectRef target;
    std::string method;

private:
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
