#include "hud/Info_Cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/level_events.h"
#include "core/names.h"
#include "level/Master_Instance.h"
#include "platform/assets.h"
#include "platform/data_check.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/sprite.h"

namespace Quorlin {

namespace {

constexpr const char* kTexts = "cards.json";

std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", double(v));
    std::string s = b;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

const nlohmann::json* texts(gw::Engine& e) {
    std::string err;
    const nlohmann::json* j = e.assets().json(kTexts, err);
    if (j && !j->is_object()) {
        j = nullptr;
        err = std::string(kTexts) + ": expected a JSON object of sections";
    }
    if (!j) {
        static bool reported = false;
        if (!reported) gw::Log::error(err + "; cards show the object names");
        reported = true;
    }
    return j;
}

std::string textAt(const nlohmann::json* j, const char* section, const std::string& key, const char* field = nullptr) {
    if (!j || !j->contains(section) || !(*j)[section].contains(key)) return {};
    const nlohmann::json& v = (*j)[section][key];
    if (field) return v.contains(field) && v[field].is_string() ? v[field].get<std::string>() : std::string();
    return v.is_string() ? v.get<std::string>() : std::string();
}

// --check-data reads the cards' texts as the cards do.
void checkCardTexts(gw::Engine& engine, std::vector<std::string>& errors) {
    std::string err;
    const nlohmann::json* j = engine.assets().json(kTexts, err);
    if (!j) errors.push_back(err);  // names the file
    else if (!j->is_object()) errors.push_back(std::string(kTexts) + ": expected a JSON object of sections");
}
const bool kCardTextsCheckAdded = (gw::addDataFolderCheck(checkCardTexts), true);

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

std::string Info_Cards::cardText(gw::Engine& engine, const char* section, const std::string& key, const char* field) {
    return textAt(texts(engine), section, key, field);
}

std::string Info_Cards::number(float v) { return num(v); }

const gw::Component* Info_Cards::componentOf(const Card_Source& source) {
    return dynamic_cast<const gw::Component*>(&source);
}

Info_Cards* Info_Cards::of(gw::Engine& engine) {
    const gw::ObjectRef o = engine.find(names::kCards);
    return o ? o->getComponent<Info_Cards>() : nullptr;
}

void Info_Cards::Awake() {
    engine().events().subscribe<events::EnemyAppeared>(
        *this, [this](const events::EnemyAppeared& e) {
            // As before the channel: only the cards of an active HUD speak.
            if (gameObject().activeInHierarchy() && gameObject().name() == names::kCards) enemyAppeared(e.type);
        });
}

void Info_Cards::Start() {
    hide();
    if (enemyCard) enemyCard->setActive(false);
}

void Info_Cards::Update() {
    // A card goes with its button (bought, or its interface closed), and a hovered one as soon as
    // the pointer is no longer over its button, exit or not.
    const bool up = (card && card->activeSelf()) || (range && range->activeSelf());
    if (up && (!shown_ || (!infoMode && !hoveredThisFrame_))) hide();
    hoveredThisFrame_ = false;
    if (toggle)
        if (auto* s = toggle->getComponent<gw::SpriteRenderer>())
            s->color = infoMode ? gw::Color{0.6f, 1, 0.6f, 1} : gw::Color{1, 1, 1, 1};
}

void Info_Cards::ToggleInfo() {
    infoMode = !infoMode;
    hide();
}

void Info_Cards::hover(const Card_Source& button) {
    if (infoMode) return;
    hoveredThisFrame_ = true;
    if (shown_.get() != componentOf(button)) show(button);
}

void Info_Cards::leave(const Card_Source& button) {
    if (!infoMode && shown_.get() == componentOf(button)) hide();
}

void Info_Cards::tapped(const Card_Source& button) {
    show(button);
    const gw::ObjectRef o = find(names::kInstancePoint);
    if (auto* level = o ? o->getComponent<Master_Instance>() : nullptr) level->anybuttonclicked = true;
    // The tap was taken by this card: the interface stays open; released once the tap is over.
    cancel("releaseTap");
    schedule("releaseTap", 0.05f);
}

void Info_Cards::releaseTap() {
    const gw::ObjectRef o = find(names::kInstancePoint);
    if (auto* level = o ? o->getComponent<Master_Instance>() : nullptr) level->anybuttonclicked = false;
}

namespace {
// A card taller or wider than its back: the back grows to the text, the title stays at its top and
// the body under it. A card its back holds is left as the template made it.
// Returns the card's width.
float fitCard(gw::GameObject& card, const std::string& body) {
    constexpr float kLine = 0.29f, kChar = 0.105f;  // a body line's height, a character's width
    constexpr float kHeight = 1.44f, kWidth = 4.08f;  // the back as the template draws it
    size_t lines = 1, longest = 0, run = 0;
    for (char ch : body) {
        if (ch == '\n') {
            ++lines;
            run = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            longest = std::max(longest, ++run);
        }
    }
    const float height = 0.57f + float(lines) * kLine, width = 0.5f + float(longest) * kChar;
    if (height <= kHeight && width <= kWidth) return kWidth;
    const float h = std::fmax(height, kHeight), w = std::fmax(width, kWidth);
    for (gw::GameObject* ch : card.transform.children()) {
        gw::Vec3 p = ch->transform.localPosition();
        if (ch->name() == names::kCardBack) {
            const gw::Vec3 s = ch->transform.localScale();
            ch->transform.setLocalScale({s.x * w / kWidth, s.y * h / kHeight, s.z});
        } else if (ch->name() == names::kCardTitle) {
            p.y = h / 2.0f - 0.216f;
        } else if (ch->name() == names::kCardBody) {
            p.y = h / 2.0f - 0.466f - float(lines) * kLine / 2.0f;
        } else {
            continue;
        }
        if (ch->name() != names::kCardBack) ch->transform.setLocalPosition(p);
    }
    return w;
}
}  // namespace

void Info_Cards::show(const Card_Source& button) {
    const gw::Component* c = componentOf(button);
    if (!c) return;
    shown_ = gw::Ref<gw::Component>(const_cast<gw::Component*>(c));
    const Text t = button.describeCard();
    std::string body = t.about.empty() ? t.price : t.about + "\n" + t.price;
    if (!t.numbers.empty()) body += "\n" + t.numbers;
    if (t.range > 0.0f) body += "\nRange " + num(t.range);
    setTexts(card, t.title, body);
    if (card) {
        // Beside the button, on the side with room, inside the view.
        const float half = 0.56f + fitCard(*card, body) / 2.0f;
        const gw::Vec3 b = c->transform().position();
        const float x = b.x > 3.5f ? b.x - half : b.x + half;
        const float y = std::fmin(std::fmax(b.y, -4.2f), 3.9f);
        card->transform.setPosition({x, y, card->transform.position().z});
        card->setActive(true);
    }
    if (range) {
        range->setActive(t.range > 0.0f);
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
    if (!seen_.insert(type).second || !enemyCard) return;
    const nlohmann::json* j = texts(engine());
    std::string title = textAt(j, "enemies", type, "name");
    std::string body = textAt(j, "enemies", type, "text");
    if (title.empty()) return;  // a kind without a card text gets no card
    if (const auto pos = body.find("{runes}"); pos != std::string::npos) {
        const gw::ObjectRef o = find(names::kInstancePoint);
        const auto* level = o ? o->getComponent<Master_Instance>() : nullptr;
        body.replace(pos, 7, num(level ? level->Sorcerer_Runes_Time : 0.0f));
    }
    setTexts(enemyCard, "New enemy: " + title, body);
    enemyCard->setActive(true);
    cancel("hideEnemyCard");
    schedule("hideEnemyCard", enemyCardSeconds);
}

void Info_Cards::hideEnemyCard() {
    if (enemyCard) enemyCard->setActive(false);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Info_Cards, GW_FIELDS(infoMode, enemyCardSeconds, card, range, enemyCard, toggle),
             GW_METHODS(ToggleInfo, hideEnemyCard, releaseTap))
