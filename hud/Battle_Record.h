#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// On the exit panel "UI_Exit": counts the battle from the level's events (enemies stopped and
/// let through, coins earned and spent, towers built) and, when the level ends, writes the
/// tally with the time and the best result of this level at this difficulty on its label.
class Battle_Record final : public gw::Component {
public:
    int level = 0;          // the campaign level; 0: no best result is shown
    int stopped = 0;        // enemies killed
    int letThrough = 0;     // enemies that reached the gate
    int coinsEarned = 0;    // paid for kills and sales
    int coinsSpent = 0;     // on towers and their upgrades
    int towersBuilt = 0;
    float seconds = 0.0f;   // from the start of the level to its end
    bool ended = false;
    bool won = false;
    gw::Ref<gw::Text> label;

    /// "3:05" for 185 seconds.
    static std::string clock(float seconds);

private:
    void Start() override;
    void finish(bool won);

    double startedAt = 0.0;
};

}  // namespace Quorlin
