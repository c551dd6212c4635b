/*
 * Builds a list of entries from the card texts and shows it as a grid of buttons and one page.
 * entries() gathers the texts, Start() makes an object for each entry and gives it its place in
 * the list, and a tap passes that index back to show(), which fills the page. The index is the
 * link between button and text, so `list` must keep its order once Start() has run.
 */
#include "scenes/Encyclopedia.h"

#include <nlohmann/json.hpp>

#include "core/names.h"
#include "core/sounds.h"
#include "hud/Info_Cards.h"
#include "level/progress.h"
#include "level/upgrades.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "tower_ui/button_cards.h"

namespace Quorlin {

namespace {

/// Breaks `text` into lines of at most `width` characters at spaces (its own line breaks kept).
std::string wrap(const std::string& text, size_t width) {
    std::string out, line, word;
    // Adds the finished word to the line, or first starts a new line when it does not fit. The 1
    // is the space between: at width 34 a line of 30 takes a word of 3 (34) but not one of 4 (35).
    // A longer word than the width stays whole on its own line, and lengths count bytes.
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            // Written even when the line is empty, which keeps blank lines.
            out += line + "\n";
            line.clear();
        } else {
            word += c;
        }
    }
    // The last word may have no space after it to flush it.
    flushWord();
    return out + line;
}

std::string join(const Card_Text& c) {
    std::string body;
    for (const std::string* part : {&c.about, &c.price, &c.numbers})
        if (!part->empty()) body += (body.empty() ? "" : "\n") + *part;
    if (c.range > 0.0f) body += "\nRange " + Info_Cards::number(c.range);
    return body;
}

std::string spriteIfExists(gw::Engine& e, const std::string& sprite, const std::string& fallback) {
    return e.assets().exists("sprites/" + sprite) ? sprite : fallback;
}

// Pairs of a card's key and its icon; their order here is the order shown.
const char* const kTowers[][2] = {{"AT", "ui/icon_archer.svg"}, {"MT", "ui/icon_mage.svg"}, {"KT", "ui/icon_knight.svg"}};
const char* const kTowerUpgrades[][2] = {
    {"Fire", "ui/icon_fire.svg"},  {"Ratio", "ui/icon_ratio.svg"}, {"Accuracy", "ui/icon_accuracy.svg"},
    {"MTFire", "ui/icon_fire.svg"}, {"Ice", "ui/icon_ice.svg"},    {"Trap", "ui/icon_trap.svg"},
    {"Damage", "ui/icon_damage.svg"}, {"Life", "ui/icon_shield.svg"}};

}  // namespace

std::vector<Encyclopedia::Entry> Encyclopedia::entries(gw::Engine& e) {
    std::vector<Entry> out;
    for (const auto& t : kTowers) {
        const Card_Text c = cards::buildCard(e, t[0]);
        out.push_back({t[0], "Towers", c.title, join(c), t[1], true});
    }
    for (const auto& u : kTowerUpgrades) {
        const Card_Text c = cards::upgradeCard(e, u[0]);
        out.push_back({u[0], "Upgrades", c.title, join(c), u[1], true});
    }
    const Card_Text spell = cards::spellCard(e);
    out.push_back({"spell", "Spell", spell.title, join(spell), "ui/icon_fire_rain.svg", true});
    for (const upgrades::Upgrade& u : upgrades::all(e)) {
        std::string body = u.text + "\nCosts " + std::to_string(u.cost) + (u.cost == 1 ? " star" : " stars");
        body += upgrades::bought(e.settings(), u.id) ? ", bought" : "";
        out.push_back({u.id, "Star upgrades", u.name, body, "ui/icon_upgrade.svg", true});
    }
    std::string err;
    // Without a readable cards.json or its "enemies" object, the list ends before the enemies.
    if (const nlohmann::json* j = e.assets().json("cards.json", err); j && j->contains("enemies") &&
                                                                     (*j)["enemies"].is_object()) {
        // The JSON library keeps object keys sorted as text, so "enemy10" would come before
        // "enemy2".
        for (const auto& [type, card] : (*j)["enemies"].items()) {
            Entry en{type, "Enemies", "?", "Not met yet: it is shown here once it has come on a road.",
                     "ui/icon_unknown.svg", false};
            // The entry starts as unknown, and only a met kind gets its name, card and icon.
            if (progress::met(e.settings(), type)) {
                en.known = true;
                en.title = Info_Cards::enemyName(e, type);
                const Card_Text c = cards::enemyCard(e, type);
                en.body = join(c);
                en.icon = spriteIfExists(e, "enemies/" + type + "_walk0.svg", "ui/icon_unknown.svg");
            }
            out.push_back(std::move(en));
        }
    }
    return out;
}

void Encyclopedia::Start() {
    list = entries(engine());
    for (size_t i = 0; i < list.size(); ++i) {
        const int col = columns > 0 ? int(i) % columns : 0;
        const int line = columns > 0 ? int(i) / columns : int(i);
        gw::ObjectRef o = instantiate(entryTemplate, {origin.x + step * float(col), origin.y - step * float(line), origin.z});
        auto* entry = o ? o->getComponent<Encyclopedia_Entry>() : nullptr;
        // `made` is not raised here, but `i` still moves on, so later entries keep matching
        // `list`.
        if (!entry) continue;
        o->setName("Entry_" + list[i].key);
        entry->index = int(i);
        entry->known = list[i].known;
        for (gw::GameObject* ch : o->transform.children())
            if (ch->name() == names::kIcon)
                if (auto* s = ch->getComponent<gw::SpriteRenderer>()) {
                    s->sprite = list[i].icon;
                    if (list[i].known && list[i].group == "Enemies") ch->transform.setLocalScale({0.75f, 0.75f, 1});
                    if (!list[i].known) s->color = gw::Color{0.2f, 0.2f, 0.2f, 0.8f};
                }
        ++made;
    }
    // With an empty list show() returns at once and `shown` stays -1.
    show(0);
}

void Encyclopedia::show(int index) {
    if (index < 0 || size_t(index) >= list.size()) return;
    shown = index;
    const Entry& en = list[size_t(index)];
    if (pageTitle) pageTitle->text = en.title;
    if (pageBody) pageBody->text = en.group + "\n\n" + wrap(en.body, 34);
}

void Encyclopedia_Entry::OnMouseUpAsButton() {
    gw::playSound(engine(), sound::ButtonPress);
    const gw::ObjectRef o = find(names::kEncyclopedia);
    if (auto* book = o ? o->getComponent<Encyclopedia>() : nullptr) book->show(index);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Encyclopedia,
             GW_FIELDS(entryTemplate, origin, columns, step, pageTitle, pageBody, shown, made), GW_NO_METHODS)
GW_COMPONENT(Quorlin::Encyclopedia_Entry, GW_FIELDS(index, known), GW_NO_METHODS)
