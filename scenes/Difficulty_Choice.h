#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

/// One of the menu's difficulty buttons (Casual, Normal, Veteran): a press makes `id` the
/// difficulty the levels are played at, saves it with the progress and shows every level card's
/// stars and best result at it. The chosen button is lit, the others dimmed.
class Difficulty_Choice final : public gw::Component {
public:
    std::string id = "normal";  // an id of data/difficulty.json
    bool chosen = false;        // this button's difficulty is the one chosen

    /// Brings every difficulty button and level card of the scene up to the stored choice.
    static void refreshAll(gw::Engine& engine);
    void refresh();

private:
    void Start() override;
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
