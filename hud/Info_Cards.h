#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// What a card says: a name, a price line, what it gives in numbers, and the range circle to show.
struct Card_Text {
    std::string title, price, numbers;
    std::string about;  // what it is for, in a few words (build cards)
    float range = 0.0f;  // radius of the range shown; 0: none
    gw::Vec3 rangeAt{};
};

/// A component that can be hovered or tapped for a card (the tower interfaces' buttons): it says
/// what its card holds, so the cards need not know the towers.
class Card_Source {
public:
    virtual ~Card_Source() = default;
    virtual Card_Text describeCard() const = 0;
};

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
    /// For a `count` other than 1 the plural: the card's "plural", else the name with an "s".
    static std::string enemyName(gw::Engine& engine, const std::string& type, int count = 1);
    /// Points every 0.1 units along each road of the level's waves, from where it comes into
    /// the picture `length` units on, and the last `length` units to its end: where enemies walk
    /// in and where they arrive, which the new-enemy card leaves free.
    static std::vector<gw::Vec2> roadEnds(gw::Engine& engine, float length);
    /// The cards of the scene, or null.
    static Info_Cards* of(gw::Engine& engine);

    void ToggleInfo();
    /// The pointer is over `button` (each frame) / left it. `button` is a component.
    void hover(const Card_Source& button);
    void leave(const Card_Source& button);
    /// In info mode: a tap on `button`. Shows its card and keeps the tap from closing the interface.
    void tapped(const Card_Source& button);
    /// An enemy of `type` was created; the first of its kind gets a card (heard on the event channel).
    void enemyAppeared(const std::string& type);
    void hideEnemyCard();
    void releaseTap();

    using Text = Card_Text;

    /// The cards' text file (cards.json): `section` -> `key` (-> `field`), or empty.
    static std::string cardText(gw::Engine& engine, const char* section, const std::string& key,
                                const char* field = nullptr);
    /// A number as cards show it: one decimal, none when it is whole ("2.5", "3").
    static std::string number(float v);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void show(const Card_Source& button);
    void hide();
    /// Where a card `w` x `h` for `button` stands: beside it and the buttons around it, in the picture.
    gw::Vec3 placeCard(const gw::GameObject& button, float w, float h);
    /// Where the new-enemy card stands: clear of every road's entry into the picture.
    gw::Vec3 placeEnemyCard(float w, float h);
    /// The component behind a card source, or null when it is none.
    static const gw::Component* componentOf(const Card_Source& source);

    gw::Ref<gw::Component> shown_;  // the button whose card is up
    bool hoveredThisFrame_ = false;
    std::set<std::string> seen_;  // enemy kinds that had their card
    float cardMinW_ = 4.08f, cardMinH_ = 1.44f;   // the backs as the templates draw them
    float enemyMinW_ = 8.4f, enemyMinH_ = 1.2f;
    gw::Vec3 enemyCardHome_{};  // where the template puts the new-enemy card
};

}  // namespace Quorlin
