/*
 * Fills the upgrade screen from the upgrade table and keeps its rows, star count and message in
 * step with the settings. A tap on a row goes to the screen, which tries the purchase, sets the
 * message and then refreshes every row. What is bought lives in the settings, and each refresh
 * reads it again from there.
 */
#include "scenes/Upgrades_Screen.h"

#include <cmath>

#include "core/names.h"
#include "hud/Info_Cards.h"
#include "core/sounds.h"
#include "level/difficulty.h"
#include "level/upgrades.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/sprite.h"

namespace Quorlin {

namespace {

// Looks at direct children only. When no child has the name, or it has no text component, nothing
// changes and nothing is reported.
void setChildText(gw::GameObject& row, std::string_view child, const std::string& text) {
    for (gw::GameObject* ch : row.transform.children())
        if (ch->name() == child)
            if (auto* t = ch->getComponent<gw::Text>()) t->text = text;
}

// Null when the scene holds no object of that name or it lacks the component, so callers must
// check.
Upgrades_Screen* screenOf(gw::Engine& e) {
    const gw::ObjectRef o = e.find(names::kUpgradesScreen);
    return o ? o->getComponent<Upgrades_Screen>() : nullptr;
}

// What an upgrade adds, in numbers: "+0.4 range", "-20 coins".
std::string amountText(const upgrades::Upgrade& u) {
    // The sign is written separately, so the number is formatted without its own: a price amount
    // of -20 gives "-20 coins to build".
    const std::string n = Info_Cards::number(std::fabs(u.amount));
    const std::string sign = u.amount < 0 ? "-" : "+";
    if (u.stat == "price") return sign + n + " coins to build";
    if (u.stat == "cooldown") return sign + n + " s cooldown";
    return sign + n + " " + u.stat;
}

std::string forWhom(const std::string& kind) {
    if (kind == "AT") return "Archers";
    if (kind == "MT") return "Mages";
    if (kind == "KT") return "Knights";
    return "Spell";
}

}  // namespace

void Upgrades_Screen::Start() {
    const std::vector<upgrades::Upgrade> table = upgrades::all(engine());
    for (size_t i = 0; i < table.size(); ++i) {
        const int col = columns > 0 ? int(i) % columns : 0;
        const int line = columns > 0 ? int(i) / columns : int(i);
        const gw::Vec3 at{origin.x + columnStep * float(col), origin.y - rowStep * float(line), origin.z};
        gw::ObjectRef row = instantiate(rowTemplate, at);
        auto* r = row ? row->getComponent<Upgrade_Row>() : nullptr;
        if (!r) continue;
        row->setName("Upgrade_" + table[i].id);
        // The id must be set before the refresh below, which uses it to find the row's cost and
        // bought state.
        r->id = table[i].id;
        setChildText(*row, names::kCardTitle, forWhom(table[i].forKind) + ": " + table[i].name);
        setChildText(*row, names::kCardBody, table[i].text + " (" + amountText(table[i]) + ")");
        ++rows;
    }
    refresh();
}

void Upgrades_Screen::refresh() {
    const gw::Settings& s = engine().settings();
    const std::vector<upgrades::Upgrade> table = upgrades::all(engine());
    const std::vector<std::string> ids = difficulty::ids(engine());
    if (starsLabel)
        starsLabel->text = std::to_string(upgrades::starsFree(s, table, ids)) + " stars to spend (" +
                           std::to_string(upgrades::starsWon(s, ids)) + " won)";
    // Rows are found by component among all the engine's objects, so no list of them has to be
    // kept.
    for (const gw::ObjectRef& o : engine().allObjects())
        if (auto* r = o ? o->getComponent<Upgrade_Row>() : nullptr) r->refresh();
}

void Upgrades_Screen::tapped(const std::string& id) {
    gw::Settings& s = engine().settings();
    const std::vector<upgrades::Upgrade> table = upgrades::all(engine());
    const std::vector<std::string> ids = difficulty::ids(engine());
    std::string why;
    if (upgrades::bought(s, id)) {
        why = "Already bought";
    } else if (!upgrades::buy(s, table, ids, id)) {
        why = "Not enough stars: win levels (at any difficulty) to earn more";
        // If the free stars cover the cost, a shortage cannot be why the purchase failed, so the
        // message blames saving instead.
        for (const upgrades::Upgrade& u : table)
            if (u.id == id && upgrades::starsFree(s, table, ids) >= u.cost) why = "It could not be saved";
    } else {
        gw::playSound(engine(), sound::UpgradeBought);
    }
    // After a purchase the text is empty, which clears the reason left by an earlier tap.
    if (message) message->text = why;
    refresh();
}

void Upgrades_Screen::ResetAll() {
    gw::playSound(engine(), sound::ButtonPress);
    const bool saved = upgrades::reset(engine().settings(), upgrades::all(engine()));
    if (message) message->text = saved ? "Every star is back" : "It could not be saved";
    refresh();
}

void Upgrade_Row::refresh() {
    const std::vector<upgrades::Upgrade> table = upgrades::all(engine());
    bought = upgrades::bought(engine().settings(), id);
    // An id missing from the table leaves the cost text as it was; the tint below is still set.
    for (const upgrades::Upgrade& u : table)
        if (u.id == id) setChildText(gameObject(), names::kCost, bought ? "Bought" : std::to_string(u.cost));
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>())
        sprite->color = bought ? gw::Color{0.75f, 1.0f, 0.75f, 1} : gw::Color{1, 1, 1, 1};
}

void Upgrade_Row::OnMouseUpAsButton() {
    if (Upgrades_Screen* screen = screenOf(engine())) screen->tapped(id);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Upgrades_Screen,
             GW_FIELDS(rowTemplate, columns, origin, columnStep, rowStep, starsLabel, message, rows),
             GW_METHODS(ResetAll))
GW_COMPONENT(Quorlin::Upgrade_Row, GW_FIELDS(id, bought), GW_NO_METHODS)
