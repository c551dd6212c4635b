#pragma once
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// On the exit panel "UI_Exit": once its canvas is enabled (the level has ended), activates
/// the objects of `lost` when the lives label reads "0" and those of `won` otherwise. This is
/// how the level's data makes its game-over panel active only after a loss.
class Ending_Display final : public gw::Component {
public:
    std::vector<gw::ObjectRef> won;
    std::vector<gw::ObjectRef> lost;

private:
    void Update() override;

    bool shown = false;
};

}  // namespace Quorlin
