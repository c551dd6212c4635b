#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"

namespace Quorlin {

/// On the exit panel "UI_Exit": once the level has ended won, shows the stars the lives kept
/// have earned and records them (and the lives and time kept, at the difficulty played), with
/// the next level opened, in the player's progress.
class Level_Stars final : public gw::Component {
public:
    int level = 0;                     // the campaign level this scene is; 0: a win is not recorded
    std::vector<gw::ObjectRef> stars;  // the star pictures, first to third
    gw::SpritePath starOn;             // the look of an earned star (the others keep their own)
    int startLives = 0;                // lives at the start; 0: the "Life" label's text at creation
    int earned = 0;                    // stars of this run, set when the level ends won

private:
    void Start() override;
    void Update() override;

    bool shown = false;
    double startedAt = 0.0;  // game clock at the start: a win's time is kept with its result
};

}  // namespace Quorlin
