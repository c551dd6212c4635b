#pragma once
#include <string_view>

#include "platform/component.h"

namespace Quorlin {

/// Sets up, once, the pairs of layers whose objects never touch (towers among themselves,
/// enemies among themselves, interface buttons with the world, ...).
class Ignore_Collisions final : public gw::Component {
public:
    void ignoreLayers();

private:
    void Start() override;
    /// Both layers' indexes; false, with one log line per missing layer, when either is missing.
    bool getLayers(std::string_view a, std::string_view b, int& ia, int& ib) const;
};

}  // namespace Quorlin
