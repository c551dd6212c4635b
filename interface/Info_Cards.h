#pragma once
#include <set>
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

class Purchase_Button;

/// The player's cards, on the HUD object "Cards": a build or upgrade button under the pointer
/// shows a card with its name, price (or "free") and what it gives in numbers, read from the
/// towers' own fields and templates; a build button also shows the tower's range circle at the
/// site. With the "i" toggle on (phones: nothing hovers there) a tap on a button shows its
/// card instead of pressing it. The first enemy of each kind gets a card naming what it does.
class Info_Cards final : public gw::Component {
public:
    bool infoMode = false;          // "i" is on: taps show cards instead of pressing
    float enemyCardSeconds = 4.0f;  // how long an enemy's card stays
    gw::ObjectRef card;             // the card: children "title" and "body" with Text
    gw::ObjectRef range;            // the range circle preview (a sprite 2 units across)
    gw::ObjectRef enemyCard;        // the enemy card: children "title" and "body"
    gw::ObjectRef toggle;           // the "i" button, lit while infoMode is on

    /// The name a card gives an enemy kind ("enemy2" -> "Sorcerer"); the kind itself when none.
    static std::string enemyName(gw::Engine& engine, const std::string& type);
    /// The cards of the scene, or null.
    static Info_Cards* of(gw::Engine& engine);

    void ToggleInfo();
    /// The pointer is over `button` (each frame) / left it.
    void hover(Purchase_Button& button);
    void leave(Purchase_Button& button);
    /// In info mode: a tap on `button`. Shows its card and keeps the tap from closing the interface.
    void tapped(Purchase_Button& button);
    /// An enemy of `type` was created; the first of its kind gets a card.
    void enemyAppeared(const std::string& type);
    void hideEnemyCard();
    void releaseTap();

    /// The card's texts for a button (tests read them): name, price line, numbers.
    struct Text {
        std::string title, price, numbers;
        float range = 0.0f;  // radius of the range shown; 0: none
        gw::Vec3 rangeAt{};
    };
    Text describe(const Purchase_Button& button) const;

private:
    void Start() override;
    void Update() override;
    void show(const Purchase_Button& button);
    void hide();

    gw::Ref<Purchase_Button> shown_;  // the button whose card is up
    bool hoveredThisFrame_ = false;
    std::set<std::string> seen_;  // enemy kinds that had their card
};

}  // namespace Quorlin
