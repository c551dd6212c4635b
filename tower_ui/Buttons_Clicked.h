#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// A tower's record of the upgrade buttons already used on it; their places show the spent
/// placeholder when the interface opens again.
class Buttons_Clicked final : public gw::Component {
public:
    std::vector<std::string> buttons;  // names of the upgrade buttons used, in order

    bool isClicked(const std::string& name) const;
    /// Records `name`; "Trap" is never recorded, the trap button stays usable.
    void addButton(const std::string& name);
};

}  // namespace Quorlin
