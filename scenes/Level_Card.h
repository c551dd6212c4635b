#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace Quorlin {

/// A level card of the main menu: shows the best stars won on its level and, while the level
/// before it has not been won, a lock (the card's sprite at alpha 0.5, as for any button that
/// cannot be used now). Pressing an open card fades the screen after 0.5 s and opens the
/// level for the platform 2 s later, as the start button does; pressing a locked one says on
/// the label "LevelHint" (when the menu has one) which level opens it.
class Level_Card final : public gw::Component {
public:
    int level = 1;                     // the campaign level, from 1
    std::vector<gw::ObjectRef> stars;  // the star pictures, first to third
    gw::SpritePath starOn;             // the look of a won star
    gw::ObjectRef lockIcon;            // shown while the level is locked
    bool unlocked = false;             // read from the progress at creation
    int best = 0;                      // best stars at the chosen difficulty
    gw::ObjectRef bestLabel;           // the best result at the chosen difficulty (optional)

    /// Shows the progress at the difficulty chosen now (the menu's choice changed it).
    void refresh();

    void CrossfadeDelayed();
    void ExitDelayed();

private:
    void Start() override;
    std::vector<gw::SpritePath> starOff;  // each star's own look, shown while it is not won
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
