#pragma once
#include "platform/component.h"

namespace Quorlin {

/// In a level: when the wave editor's "Play" opened the level, builds the composed waves as
/// children of its own object and makes that object the wave playback's list holder, in place
/// of the authored waves. A composed play is not a campaign win: the level's stars are shown
/// but not recorded. A level opened any other way keeps its own waves.
class Composed_Waves final : public gw::Component {
public:
    bool composed = false;  // this play uses composed waves

private:
    void Awake() override;
};

}  // namespace Quorlin
