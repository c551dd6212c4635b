// What the cards say of the tower interfaces' buttons: a build button tells what the tower of its
// kind does (read from the tower's template), an upgrade what it changes in the tower's numbers.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/names.h"
#include "enemies/PathFollower.h"
#include "hud/Info_Cards.h"
#include "level/Master_Instance.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/physics.h"
#include "enemies/Enemies_Controller.h"
#include "level/upgrades.h"
#include "tower_ui/At_Buttons.h"
#include "tower_ui/Spell_Button.h"
#include "tower_ui/button_cards.h"
#include "tower_ui/Kt_Buttons.h"
#include "tower_ui/Mt_Buttons.h"
#include "tower_ui/Onclick_CP.h"
#include "tower_ui/Purchase_Button.h"
#include "towers/knights/KT_Controller.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/Trap_Controller.h"
#include "towers/spell/Fire_Rain.h"

namespace Quorlin {

namespace {

// A period of 0.5 s is 2 per second. Zero or less gives "-" instead of a division by zero.
std::string perSecond(float period) { return period > 0.0f ? Info_Cards::number(1.0f / period) : "-"; }

/// The range of a tower: the radius of its child "zone"'s circle, scaled as the zone is.
float zoneRadius(const gw::GameObject& tower) {
    // Only the horizontal scales count, without their sign, so a mirrored tower keeps a positive
    // range: radius 2 in a zone scaled 1.5 under a tower scaled -1 gives 3.
    for (gw::GameObject* ch : tower.transform.children())
        if (ch->name() == names::kZone)
            if (const auto* c = ch->getComponent<gw::CircleCollider2D>())
                return c->radius * std::fabs(ch->transform.localScale().x) * std::fabs(tower.transform.localScale().x);
    // No zone, or none with a circle collider, counts as no range.
    return 0.0f;
}

/// Reads a template's unborn tree (nothing of it runs), then drops it.
template <class F>
void withTemplate(gw::Engine& e, const std::string& path, F&& read) {
    std::vector<std::string> errors;
    gw::GameObject* root = gw::Loader(e).buildTemplate(path, errors);
    // A template that cannot be built is passed over: the callback does not run, the errors are
    // dropped and the caller's card keeps what it had.
    if (!root) return;
    // The tree lives only for this call, so the callback must copy out what it needs and keep no
    // pointer into it.
    read(*root);
    e.discard(root);
}

}  // namespace

// Combines two templates: the tower's gives range and basic numbers, its interface's gives the
// line on the best upgrade. The level upgrades' bonuses are added here by hand, because a
// template's components never start.
Card_Text Purchase_Button::buildCardFor(gw::Engine& e, const std::string& kind) {
    Card_Text out;
    out.title = Info_Cards::cardText(e, "buttons", kind);
    // A kind without a title text is shown under its own name.
    if (out.title.empty()) out.title = kind;
    out.about = Info_Cards::cardText(e, "about", kind);
    const float extraRange = upgrades::bonus(e, kind, "range");
    // Rounded, not cut off, so that a bonus held as 1.9999 counts as 2 and not as 1.
    const int extraDamage = int(std::lround(upgrades::bonus(e, kind, "damage")));
    const int extraLife = int(std::lround(upgrades::bonus(e, kind, "life")));
    withTemplate(e, kind + "/" + kind + "0", [&](gw::GameObject& t) {
        // The bonus is added after the scaling, so a zone of 3 with a bonus of 0.5 reads 3.5
        // whatever the tower's scale.
        out.range = zoneRadius(t) + extraRange;
        if (const auto* at = t.getComponent<AT_Controller>())
            out.numbers = "Damage " + std::to_string(at->Damage_ + extraDamage) + ", " + perSecond(at->s_timer) +
                          " shots/s; arrows can miss";
        if (const auto* mt = t.getComponent<MT_Controller>())
            out.numbers = "Damage " + std::to_string(mt->Damage_ + extraDamage) + ", " + perSecond(mt->s_timer) +
                          " bolts/s; bolts never miss";
        if (const auto* kt = t.getComponent<KT_Controller>())
            out.numbers = std::to_string(KT_Controller::kKnightCount) + " knights: life " +
                          std::to_string(kt->life + extraLife) + ", damage " + std::to_string(kt->damage);
    });
    // What its best upgrade makes of it: where the towers part ways.
    withTemplate(e, "Interface/" + kind + "0", [&](gw::GameObject& ui) {
        // These lines are appended, so this pass must follow the tower's: the assignments there
        // would wipe them out.
        for (gw::GameObject* b : ui.transform.children()) {
            if (const auto* at = b->getComponent<At_Buttons>(); at && b->name() == "Fire")
                out.numbers += "\nFire arrows: damage " + std::to_string(at->damage + extraDamage);
            // The upgrade's damage takes the place of the tower's own, so the bonus is added to it
            // afresh: 5 with a bonus of 1 reads 6.
            if (const auto* mt = b->getComponent<Mt_Buttons>(); mt && b->name() == "MTFire")
                out.numbers += "\nFire bolts: damage " + std::to_string(mt->damage + extraDamage) + "; traps";
            if (const auto* kt = b->getComponent<Kt_Buttons>(); kt && b->name() == "Life")
                out.numbers += "\nShields: life " + std::to_string(kt->life + extraLife);
        }
    });
    return out;
}

// Compares a tower as its template describes it with one upgrade button from its interface's
// template. No bonuses are added, unlike in buildCardFor.
Card_Text Purchase_Button::upgradeCardFor(gw::Engine& e, const std::string& button) {
    Card_Text out;
    out.title = Info_Cards::cardText(e, "buttons", button);
    if (out.title.empty()) out.title = button;
    // Any name not listed falls to "MT", which covers "MTFire", "Ice" and "Trap". A name that fits
    // no case below leaves the card without numbers.
    const char* kind = button == "Fire" || button == "Ratio" || button == "Accuracy" ? "AT"
                       : button == "Damage" || button == "Life"                      ? "KT"
                                                                                      : "MT";
    const Master_Instance prices;  // the level controller's own prices (a level may set others)
    // A price of 0 leaves the line empty, where describeCard would write "free".
    if (const int p = prices.getPriceOf(button); p > 0) out.price = "Price " + std::to_string(p);
    withTemplate(e, std::string(kind) + "/" + kind + "0", [&](gw::GameObject& t) {
        // Nested because each comparison needs a value from the tower and one from the button, so
        // both trees must be alive at once.
        withTemplate(e, std::string("Interface/") + kind + "0", [&](gw::GameObject& ui) {
            for (gw::GameObject* b : ui.transform.children()) {
                if (b->name() != button) continue;
                const auto* at = t.getComponent<AT_Controller>();
                const auto* mt = t.getComponent<MT_Controller>();
                const auto* kt = t.getComponent<KT_Controller>();
                // Numbers are written only when the button's type and the tower's controller
                // belong together; otherwise one of the pointers is null.
                if (const auto* ab = b->getComponent<At_Buttons>(); ab && at) {
                    if (button == "Fire")
                        out.numbers = "Damage " + std::to_string(at->Damage_) + " -> " + std::to_string(ab->damage) +
                                      ", burning arrows";
                    // s_timer is a period, so a drop from 1 s to 0.5 s is shown as a rise from 1
                    // to 2 shots a second.
                    if (button == "Ratio")
                        out.numbers = "Shots/s " + perSecond(at->s_timer) + " -> " + perSecond(ab->s_timer);
                    // The 1 is written out here and again in describeCard, not read from the
                    // button, so a change to it has to be made in both places.
                    if (button == "Accuracy")
                        out.numbers = "Damage " + std::to_string(at->Damage_) + " -> " +
                                      std::to_string(at->Damage_ + 1) + ", surer aim";
                }
                if (const auto* mb = b->getComponent<Mt_Buttons>(); mb && mt) {
                    if (button == "MTFire")
                        out.numbers = "Damage " + std::to_string(mt->Damage_) + " -> " + std::to_string(mb->damage) +
                                      ", fire bolts";
                    if (button == "Ice") out.numbers = "Frosty bolts (no slowing, no damage)";
                }
                if (const auto* kb = b->getComponent<Kt_Buttons>(); kb && kt) {
                    if (button == "Damage")
                        out.numbers =
                            "Knights' damage " + std::to_string(kt->damage) + " -> " + std::to_string(kb->damage);
                    if (button == "Life")
                        out.numbers =
                            "Knights' life " + std::to_string(kt->life) + " -> " + std::to_string(kb->life) + ", shields";
                }
            }
        });
    });
    // The trap's figures are in a template of its own, so they are read apart from the tower's and
    // appear even if the tower's template cannot be built.
    if (button == "Trap")
        withTemplate(e, names::tpl::kBaseTrap, [&](gw::GameObject& t) {
            // kSlowFactor is a fraction of full speed: 0.6 would read as 60%.
            if (const auto* trap = t.getComponent<Trap_Controller>())
                out.numbers = "Damage " + std::to_string(trap->damage) + " a strike, slows to " +
                              Info_Cards::number(PathFollower::kSlowFactor * 100.0f) + "% for " +
                              Info_Cards::number(PathFollower::kSlowSeconds) + " s, lasts " +
                              std::to_string(trap->duration) + " s";
        });
    return out;
}

namespace cards {

// The work sits in Purchase_Button because Mt_Buttons, for one, keeps damage private and names
// that class as a friend; a free function could not read it.
Card_Text buildCard(gw::Engine& e, const std::string& kind) { return Purchase_Button::buildCardFor(e, kind); }
Card_Text upgradeCard(gw::Engine& e, const std::string& button) { return Purchase_Button::upgradeCardFor(e, button); }

// Draws on two templates: the rain's for range and damage, the button's for the waiting time,
// which takes the place of a price.
Card_Text spellCard(gw::Engine& e) {
    Card_Text out;
    out.title = Info_Cards::cardText(e, "spells", "FireRain", "name");
    out.about = Info_Cards::cardText(e, "spells", "FireRain", "text");
    withTemplate(e, names::tpl::kFireRain, [&](gw::GameObject& t) {
        if (const auto* r = t.getComponent<Fire_Rain>()) {
            // Spell_Cursor adds the same bonus to its circle, so card and circle agree as long as
            // their base radii do.
            out.range = r->radius + upgrades::bonus(e, "spell", "radius");
            out.numbers = "Damage " + std::to_string(r->damage) + " where it lands, then " +
                          std::to_string(r->burnDamage) + " every " + Info_Cards::number(r->burnTick) + " s for " +
                          Info_Cards::number(r->burnSeconds) + " s";
        }
    });
    withTemplate(e, names::tpl::kSpellButton, [&](gw::GameObject& t) {
        // Repeats the sum and the 1 s floor of Spell_Button::Start, which does not run on a
        // template: 45 with a bonus of -10 reads 35 s. Change the two together.
        if (const auto* b = t.getComponent<Spell_Button>())
            out.price = "Ready again after " +
                        Info_Cards::number(std::max(1.0f, b->cooldown + upgrades::bonus(e, "spell", "cooldown"))) + " s";
    });
    return out;
}

Card_Text enemyCard(gw::Engine& e, const std::string& type) {
    Card_Text out;
    out.title = Info_Cards::enemyName(e, type);
    out.about = Info_Cards::cardText(e, "enemies", type, "text");
    // Only the first "{runes}" is replaced, 7 being its length. The time comes from a default
    // Master_Instance, so a value set by the running level does not show.
    if (const auto pos = out.about.find("{runes}"); pos != std::string::npos)
        out.about.replace(pos, 7, Info_Cards::number(Master_Instance().Sorcerer_Runes_Time));
    // Without a template for this type the card still has its title and text, only no numbers.
    withTemplate(e, "Enemies/" + type, [&](gw::GameObject& t) {
        if (const auto* c = t.getComponent<Enemies_Controller>())
            out.numbers = "Pays " + std::to_string(c->moneyWhenKill) + " coins; strikes a knight every " +
                          Info_Cards::number(c->attackDelay) + " s";
    });
    return out;
}

}  // namespace cards

// Describes the button as it stands in an open interface. For upgrades it reads the live tower and
// this button's own fields, so changes already made to the tower show in the "now" figure, which
// the template-based cards cannot do.
Card_Text Purchase_Button::describeCard() const {
    gw::Engine& e = engine();
    const std::string& name = gameObject().name();
    Card_Text out;
    out.title = Info_Cards::cardText(e, "buttons", name);
    if (out.title.empty()) out.title = name;
    const int cost = price();
    // Without a level controller price() is 0 as well, so the button then also reads "free".
    out.price = cost == 0 ? "free" : "Price " + std::to_string(cost);
    const gw::ObjectRef tower = owner();

    // The owner is still a bare site here, so the figures come from the template of the kind that
    // the button is named after. Only text, numbers and range are taken over; title and price stay
    // as set above.
    if (dynamic_cast<const Onclick_CP*>(this)) {
        // A build button: what the tower of its kind is for and does.
        const Card_Text build = cards::buildCard(e, name);
        out.about = build.about;
        out.numbers = build.numbers;
        out.range = build.range;
        if (tower) {
            const gw::Vec3 p = tower->transform.position();
            // Instantiate_Tower uses the same offset: a site at y 2 gives a centre at 2.1.
            out.rangeAt = {p.x, p.y + Onclick_CP::kTowerAbove, p.z};  // where the tower will stand
        }
    } else if (tower) {
        // An upgrade: the tower's numbers now and after.
        out.range = zoneRadius(*tower);
        out.rangeAt = tower->transform.position();
        const auto* at = tower->getComponent<AT_Controller>();
        const auto* mt = tower->getComponent<MT_Controller>();
        const auto* kt = tower->getComponent<KT_Controller>();
        // The cast picks the button family and the controller must match it, so the blocks for the
        // other towers are passed over.
        if (const auto* b = dynamic_cast<const At_Buttons*>(this); b && at) {
            if (name == "Fire")
                out.numbers =
                    "Damage " + std::to_string(at->Damage_) + " -> " + std::to_string(b->damage) + ", burning arrows";
            if (name == "Ratio") out.numbers = "Shots/s " + perSecond(at->s_timer) + " -> " + perSecond(b->s_timer);
            if (name == "Accuracy")
                out.numbers =
                    "Damage " + std::to_string(at->Damage_) + " -> " + std::to_string(at->Damage_ + 1) + ", surer aim";
        }
        if (const auto* b = dynamic_cast<const Mt_Buttons*>(this); b && mt) {
            if (name == "MTFire")
                out.numbers =
                    "Damage " + std::to_string(mt->Damage_) + " -> " + std::to_string(b->damage) + ", fire bolts";
            if (name == "Ice") out.numbers = "Frosty bolts (no slowing, no damage)";
            // The trap is a separate object, so even for a live tower its figures come from the
            // template.
            if (name == "Trap")
                withTemplate(e, names::tpl::kBaseTrap, [&](gw::GameObject& t) {
                    if (const auto* trap = t.getComponent<Trap_Controller>())
                        out.numbers = "Damage " + std::to_string(trap->damage) + " a strike, slows to " +
                                      Info_Cards::number(PathFollower::kSlowFactor * 100.0f) + "% for " +
                                      Info_Cards::number(PathFollower::kSlowSeconds) + " s, lasts " + std::to_string(trap->duration) +
                                      " s";
                });
        }
        if (const auto* b = dynamic_cast<const Kt_Buttons*>(this); b && kt) {
            if (name == "Damage")
                out.numbers = "Knights' damage " + std::to_string(kt->damage) + " -> " + std::to_string(b->damage);
            if (name == "Life")
                out.numbers =
                    "Knights' life " + std::to_string(kt->life) + " -> " + std::to_string(b->life) + ", shields";
        }
        // Must stay after the general price line, which it overwrites: a refund of 40 reads
        // "Returns 40". The range is set back to 0, as a sale has none to show.
        if (name == "sell") {
            const int back = masterPoint ? masterPoint->sellRefund(tower) : 0;
            out.price = "Returns " + std::to_string(back);
            out.range = 0.0f;
        }
    }
    return out;
}

}  // namespace Quorlin
