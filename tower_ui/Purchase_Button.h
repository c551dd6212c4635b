#pragma once
// The purchase-button protocol shared by the build buttons of a construction site and the
// upgrade buttons of the towers' interfaces.
#include "hud/Info_Cards.h"
#include "platform/component.h"
#include "platform/sprite.h"

namespace Quorlin {

class Master_Instance;

/// A button of an open interface (button -> interface -> owner). At creation it is replaced by
/// the placeholder "Buttons/Unclickeable" when its upgrade was bought on the owner before, and
/// greyed out (alpha 0.5) when the money does not reach its price. A press on it shows its
/// pressed look and marks the press as taken (`anybuttonclicked`); the next release, wherever
/// the pointer is, pays the price and runs the button's action. A press that no button takes
/// closes the interface 0.01 s later (`mouseDownDelay`).
class Purchase_Button : public gw::Component, public Card_Source {
public:
    /// What the card of this button says (tower_ui/button_cards.cpp).
    Card_Text describeCard() const override;
    /// A tower kind's build card ("AT", "MT", "KT"), as a build button and the encyclopedia show it.
    static Card_Text buildCardFor(gw::Engine& engine, const std::string& kind);
    /// A tower upgrade's card by its button's name, from a tower as built (the encyclopedia's).
    static Card_Text upgradeCardFor(gw::Engine& engine, const std::string& button);

    /// Closes the interface unless some button took the press (run as a delayed call).
    void mouseDownDelay();

protected:
    /// The pressed look (the subclass's public field `clicked`).
    virtual gw::SpritePath& pressedLook() = 0;
    /// Upgrade buttons check the owner's record of bought upgrades; build buttons do not.
    virtual bool checksRecord() const { return true; }
    /// At creation, after the greying: a last look at the button's availability.
    virtual void afterGreying() {}
    /// First step of every frame.
    virtual void beforeFrame() {}
    /// This button took a press.
    virtual void tookPress() {}
    /// The taken press was released: pay and act.
    virtual void released() = 0;
    /// No button took a press: close the interface and give the owner back its look.
    virtual void dismiss();

    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;

    gw::ObjectRef menu() const;   // the interface: the button's parent
    gw::ObjectRef owner() const;  // the tower or site: the button's grandparent
    gw::SpriteRenderer* renderer() const { return gameObject().getComponent<gw::SpriteRenderer>(); }
    int price() const;
    void pay();
    /// Sells the owner: its refund paid back, the sale announced, the tower replaced by a site.
    void sellOwner();
    /// The common end of an upgrade: recorded as bought on the owner, the owner clickable with
    /// its range hidden, the press released, the interface closed.
    void actionEnd();

    gw::SpritePath aux;  // the normal look
    bool mouseover = false;
    gw::Ref<Master_Instance> masterPoint;
    bool replaced = false;  // this button was bought before and gave way to the placeholder
};

}  // namespace Quorlin
