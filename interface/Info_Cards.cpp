/*
 * Fills and places the cards for buttons and new enemies. A hover or tap leads to show, which has
 * describe gather the texts, then positions the card and the range circle. shown_ remembers the
 * button whose card is up, and Update hides the card when that button or the hover is gone. Enemy
 * cards run separately and close on a timer.
 */
#include "interface/Info_Cards.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/Master_Instance.h"
#include "core/names.h"
#include "enemies/PathFollower.h"
#include "interface/At_Buttons.h"
#include "interface/Kt_Buttons.h"
#include "interface/Mt_Buttons.h"
#include "interface/Onclick_CP.h"
#include "interface/Purchase_Button.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "towers/knights/KT_Controller.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/Trap_Controller.h"

namespace Quorlin {

namespace {

constexpr const char* kTexts = "cards.json";

std::string num(float v) {
    char b[32];
    // One decimal, with a trailing ".0" cut off: 2.5 stays "2.5" while 2.04 becomes "2.0" and then
    // "2".
    std::snprintf(b, sizeof b, "%.1f", double(v));
    std::string s = b;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// Turns seconds per shot into shots per second: 0.4 gives "2.5". A period of zero or less gives
// "-" instead of a division by zero.
std::string perSecond(float period) { return period > 0.0f ? num(1.0f / period) : "-"; }

const nlohmann::json* texts(gw::Engine& e) {
    std::string err;
    const nlohmann::json* j = e.assets().json(kTexts, err);
    if (!j) {
        // Static, so a missing or broken file is logged once and not on every card.
        static bool reported = false;
        if (!reported) gw::Log::error(std::string(kTexts) + ": " + err + "; cards show the object names");
        reported = true;
    }
    return j;
}

std::string textAt(const nlohmann::json* j, const char* section, const std::string& key, const char* field = nullptr) {
    // Keys are tested first because operator[] on a const json must not be given a missing key. An
    // empty result tells the callers to use their fallback.
    if (!j || !j->contains(section) || !(*j)[section].contains(key)) return {};
    const nlohmann::json& v = (*j)[section][key];
    if (field) return v.contains(field) && v[field].is_string() ? v[field].get<std::string>() : std::string();
    return v.is_string() ? v.get<std::string>() : std::string();
}

/// The range of a tower: the radius of its child "zone"'s circle, scaled as the zone is.
float zoneRadius(const gw::GameObject& tower) {
    // The collider's radius is multiplied by the zone's and the tower's own x scales: radius 2
    // with scales 1.5 and 1 gives 3. Without a matching child the range is 0, which show treats as
    // no range.
    for (gw::GameObject* ch : tower.transform.children())
        if (ch->name() == names::kZone)
            if (const auto* c = ch->getComponent<gw::CircleCollider2D>())
                return c->radius * std::fabs(ch->transform.localScale().x) * std::fabs(tower.transform.localScale().x);
    return 0.0f;
}

/// Reads a template's unborn tree (nothing of it runs), then drops it.
template <class F>
void withTemplate(gw::Engine& e, const std::string& path, F&& read) {
    std::vector<std::string> errors;
    gw::GameObject* root = gw::Loader(e).buildTemplate(path, errors);
    // When the template cannot be built, read is not called and the caller's values keep their
    // defaults.
    if (!root) return;
    read(*root);
    // The tree is gone after this, so read must copy what it needs and keep no pointers into it.
    e.discard(root);
}

void setTexts(const gw::ObjectRef& holder, const std::string& title, const std::string& body) {
    if (!holder) return;
    for (gw::GameObject* ch : holder->transform.children())
        if (auto* t = ch->getComponent<gw::Text>()) {
            if (ch->name() == names::kCardTitle) t->text = title;
            if (ch->name() == names::kCardBody) t->text = body;
        }
}

}  // namespace

std::string Info_Cards::enemyName(gw::Engine& engine, const std::string& type) {
    const std::string name = textAt(texts(engine), "enemies", type, "name");
    return name.empty() ? type : name;
}

Info_Cards* Info_Cards::of(gw::Engine& engine) {
    const gw::ObjectRef o = engine.find(names::kCards);
    return o ? o->getComponent<Info_Cards>() : nullptr;
}

void Info_Cards::Start() {
    hide();
    if (enemyCard) enemyCard->setActive(false);
}

void Info_Cards::Update() {
    // A card goes with its button (bought, or its interface closed), and a hovered one as soon as
    // the pointer is no longer over its button, exit or not.
    const bool up = (card && card->activeSelf()) || (range && range->activeSelf());
    // Without info mode, hover must have been called since the last Update or the card closes. In
    // info mode nothing hovers, so the card stays until its button is gone.
    if (up && (!shown_ || (!infoMode && !hoveredThisFrame_))) hide();
    hoveredThisFrame_ = false;
    if (toggle)
        if (auto* s = toggle->getComponent<gw::SpriteRenderer>())
            s->color = infoMode ? gw::Color{0.6f, 1, 0.6f, 1} : gw::Color{1, 1, 1, 1};
}

void Info_Cards::ToggleInfo() {
    infoMode = !infoMode;
    // A card opened in one mode would follow the other mode's closing rule, so the switch closes
    // it.
    hide();
}

void Info_Cards::hover(Purchase_Button& button) {
    if (infoMode) return;
    hoveredThisFrame_ = true;
    // hover comes every frame, but describe may build a whole template, so the card is rebuilt
    // only when the button changes.
    if (shown_.get() != &button) show(button);
}

void Info_Cards::leave(Purchase_Button& button) {
    // Only the button that owns the card may close it: if the pointer has already reached a
    // neighbour, the late exit of the old button leaves the new card up.
    if (!infoMode && shown_.get() == &button) hide();
}

void Info_Cards::tapped(Purchase_Button& button) {
    show(button);
    if (button.masterPoint) button.masterPoint->anybuttonclicked = true;
    // The tap was taken by this card: the interface stays open; released once the tap is over.
    cancel("releaseTap");
    // The delay keeps anybuttonclicked set while the rest of the tap is handled.
    schedule("releaseTap", 0.05f);
}

void Info_Cards::releaseTap() {
    // The level is looked up afresh, since the tapped button may no longer exist when the timer
    // fires.
    const gw::ObjectRef o = find(names::kInstancePoint);
    if (auto* level = o ? o->getComponent<Master_Instance>() : nullptr) level->anybuttonclicked = false;
}

Info_Cards::Text Info_Cards::describe(const Purchase_Button& button) const {
    gw::Engine& e = engine();
    const nlohmann::json* j = texts(e);
    const std::string& name = button.gameObject().name();
    Text out;
    out.title = textAt(j, "buttons", name);
    // A button without an entry in the texts shows its object name.
    if (out.title.empty()) out.title = name;
    const int price = button.price();
    out.price = price == 0 ? "free" : "Price " + std::to_string(price);
    const gw::ObjectRef owner = button.owner();

    // Build buttons have no tower yet, so their numbers come from a template; other buttons read
    // the tower they belong to.
    if (dynamic_cast<const Onclick_CP*>(&button)) {
        // A build button: what the tower of its kind does, from the tower's template.
        const std::string path = name + "/" + name + "0";
        // The path follows from the button's name: "AT" reads the template "AT/AT0". The lambda
        // fills out by reference before the template is dropped.
        withTemplate(e, path, [&](gw::GameObject& t) {
            out.range = zoneRadius(t);
            if (const auto* at = t.getComponent<AT_Controller>())
                out.numbers = "Damage " + std::to_string(at->Damage_) + ", " + perSecond(at->s_timer) + " shots/s";
            if (const auto* mt = t.getComponent<MT_Controller>())
                out.numbers = "Damage " + std::to_string(mt->Damage_) + ", " + perSecond(mt->s_timer) + " bolts/s";
            if (const auto* kt = t.getComponent<KT_Controller>())
                out.numbers = "Knights: life " + std::to_string(kt->life) + ", damage " + std::to_string(kt->damage);
        });
        if (owner) {
            const gw::Vec3 p = owner->transform.position();
            out.rangeAt = {p.x, p.y + Onclick_CP::kTowerAbove, p.z};  // where the tower will stand
        }
    } else if (owner) {
        // An upgrade: the tower's numbers now and after.
        out.range = zoneRadius(*owner);
        out.rangeAt = owner->transform.position();
        const auto* at = owner->getComponent<AT_Controller>();
        const auto* mt = owner->getComponent<MT_Controller>();
        const auto* kt = owner->getComponent<KT_Controller>();
        // Both the button's type and the tower's controller must match; otherwise numbers stays
        // empty and show leaves that line out.
        if (const auto* b = dynamic_cast<const At_Buttons*>(&button); b && at) {
            if (name == "Fire")
                out.numbers =
                    "Damage " + std::to_string(at->Damage_) + " -> " + std::to_string(b->damage) + ", burning arrows";
            if (name == "Ratio") out.numbers = "Shots/s " + perSecond(at->s_timer) + " -> " + perSecond(b->s_timer);
            // The gain of 1 is written here rather than read from the button, so it has to agree
            // with what the upgrade does.
            if (name == "Accuracy")
                out.numbers =
                    "Damage " + std::to_string(at->Damage_) + " -> " + std::to_string(at->Damage_ + 1) + ", surer aim";
        }
        if (const auto* b = dynamic_cast<const Mt_Buttons*>(&button); b && mt) {
            if (name == "MTFire")
                out.numbers =
                    "Damage " + std::to_string(mt->Damage_) + " -> " + std::to_string(b->damage) + ", fire bolts";
            if (name == "Ice") out.numbers = "Frosty bolts (no slowing, no damage)";
            if (name == "Trap")
                withTemplate(e, names::tpl::kBaseTrap, [&](gw::GameObject& t) {
                    // The slow factor is a fraction of normal speed: 0.5 would read as 50%.
                    if (const auto* trap = t.getComponent<Trap_Controller>())
                        out.numbers = "Damage " + std::to_string(trap->damage) + " a strike, slows to " +
                                      num(PathFollower::kSlowFactor * 100.0f) + "% for " +
                                      num(PathFollower::kSlowSeconds) + " s, lasts " + std::to_string(trap->duration) +
                                      " s";
                });
        }
        if (const auto* b = dynamic_cast<const Kt_Buttons*>(&button); b && kt) {
            if (name == "Damage")
                out.numbers = "Knights' damage " + std::to_string(kt->damage) + " -> " + std::to_string(b->damage);
            if (name == "Life")
                out.numbers =
                    "Knights' life " + std::to_string(kt->life) + " -> " + std::to_string(b->life) + ", shields";
        }
        if (name == "sell") {
            // The division comes first and drops the remainder: a price of 50 gives 50 / 3 = 16,
            // then 32, not 33. The payout must round the same way for the card to be true.
            const int back = button.masterPoint ? (button.masterPoint->getPrice(owner) / 3) * 2 : 0;
            out.price = "Returns " + std::to_string(back);
            // Selling has no range to preview, and 0 hides the circle.
            out.range = 0.0f;
        }
    }
    return out;
}

void Info_Cards::show(const Purchase_Button& button) {
    // The const_cast is needed because the reference type holds a non-const button.
    shown_ = gw::Ref<Purchase_Button>(const_cast<Purchase_Button*>(&button));
    const Text t = describe(button);
    std::string body = t.price;
    if (!t.numbers.empty()) body += "\n" + t.numbers;
    if (t.range > 0.0f) body += "\nRange " + num(t.range);
    setTexts(card, t.title, body);
    if (card) {
        // Beside the button, on the side with room, inside the view.
        const gw::Vec3 b = button.transform().position();
        // Buttons right of 3.5 get the card on their left: x = 5 puts it at 2.4, while x = 1 puts
        // it at 3.6.
        const float x = b.x > 3.5f ? b.x - 2.6f : b.x + 2.6f;
        // Limits the card's height to -4.2 to 3.9, so a button at 4.5 has its card at 3.9.
        const float y = std::fmin(std::fmax(b.y, -4.2f), 3.9f);
        card->transform.setPosition({x, y, card->transform.position().z});
        card->setActive(true);
    }
    if (range) {
        range->setActive(t.range > 0.0f);
        // Half the sprite's width is 1 unit, so the scale equals the radius: a range of 3 draws a
        // circle 6 across.
        const float d = 2.0f * t.range / 2.0f;  // the sprite is 2 units across
        range->transform.setLocalScale({d, d, 1.0f});
        range->transform.setPosition({t.rangeAt.x, t.rangeAt.y, range->transform.position().z});
    }
}

void Info_Cards::hide() {
    shown_ = {};
    if (card) card->setActive(false);
    if (range) range->setActive(false);
}

void Info_Cards::enemyAppeared(const std::string& type) {
    // The kind is marked as seen before the card is checked, so each kind gets one attempt even
    // when there is no card to show.
    if (!seen_.insert(type).second || !enemyCard) return;
    const nlohmann::json* j = texts(engine());
    std::string title = textAt(j, "enemies", type, "name");
    std::string body = textAt(j, "enemies", type, "text");
    if (title.empty()) return;  // a kind without a card text gets no card
    if (const auto pos = body.find("{runes}"); pos != std::string::npos) {
        const gw::ObjectRef o = find(names::kInstancePoint);
        const auto* level = o ? o->getComponent<Master_Instance>() : nullptr;
        // 7 is the length of "{runes}". Only the first occurrence is replaced, and without a level
        // the number is 0.
        body.replace(pos, 7, num(level ? level->Sorcerer_Runes_Time : 0.0f));
    }
    setTexts(enemyCard, "New enemy: " + title, body);
    enemyCard->setActive(true);
    // Drops the timer of an earlier card. With 4 seconds each, a second enemy at second 3 keeps
    // its card until 7 instead of losing it at 4.
    cancel("hideEnemyCard");
    schedule("hideEnemyCard", enemyCardSeconds);
}

void Info_Cards::hideEnemyCard() {
    if (enemyCard) enemyCard->setActive(false);
}

}  // namespace Quorlin

// releaseTap and hideEnemyCard are scheduled by name as strings, so renaming them means changing
// those strings too.
GW_COMPONENT(Quorlin::Info_Cards, GW_FIELDS(infoMode, enemyCardSeconds, card, range, enemyCard, toggle),
             GW_METHODS(ToggleInfo, hideEnemyCard, releaseTap))
