#pragma once
// The texts of the cards, from the templates and the upgrades bought: the build cards in a level
// and the encyclopedia's pages say the same.
#include <string>

#include "hud/Info_Cards.h"

namespace gw {
class Engine;
}

namespace Quorlin::cards {

/// A tower kind's build card ("AT", "MT", "KT"): what it is for, its numbers and its range, and
/// what its best upgrade makes of it. No price: that is the level's.
Card_Text buildCard(gw::Engine& engine, const std::string& kind);
/// A tower upgrade's card by its button's name ("Fire", "Trap", "Life", ...), from a tower as
/// built, with the level controller's own price.
Card_Text upgradeCard(gw::Engine& engine, const std::string& button);
/// The spell's card: its damage, burning ground, circle and cooldown.
Card_Text spellCard(gw::Engine& engine);
/// An enemy kind's card: what it does and what it pays.
Card_Text enemyCard(gw::Engine& engine, const std::string& type);

}  // namespace Quorlin::cards
