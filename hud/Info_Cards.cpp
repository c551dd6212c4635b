#include "hud/Info_Cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/level_events.h"
#include "core/master.h"
#include "core/names.h"
#include "core/waves.h"
#include "level/Master_Instance.h"
#include "platform/assets.h"
#include "platform/data_check.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "hud/card_layout.h"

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

namespace {

// The card's back (ui/panel.svg, 6 x 4 units at scale 1) and the parchment inside its frame.
constexpr float kBackW = 6.0f, kBackH = 4.0f;
constexpr float kInsetX = 26.0f / 600.0f, kInsetTop = 26.0f / 400.0f, kInsetBottom = 31.0f / 400.0f;
constexpr float kPadX = 0.2f, kPadY = 0.12f, kGap = 0.06f;  // text from the parchment's edge; title to body
constexpr float kMaxBody = 5.6f;  // body lines are broken to this width
constexpr float kClear = 0.12f;  // a card from the buttons it tells of, and from the picture's edges
constexpr float kEntryLength = 2.5f;  // how far into the picture a road's entry reaches
constexpr float kEntryClear = 0.3f;   // the enemy card from it

const gw::Text* textOf(gw::GameObject& card, const char* name) {
    for (gw::GameObject* ch : card.transform.children())
        if (ch->name() == name) return ch->getComponent<gw::Text>();
    return nullptr;
}

struct CardSize {
    float w = 0, h = 0;
};

// Sizes the card's back to its texts: the title on top, the body under it, both inside the
// parchment with room to spare; never smaller than `minW` x `minH`. The body comes wrapped.
CardSize fitCard(gw::GameObject& card, const std::string& title, std::string& body, float minW, float minH) {
    const gw::Text* tt = textOf(card, names::kCardTitle);
    const gw::Text* bt = textOf(card, names::kCardBody);
    const float ft = tt ? tt->fontSize : 0.3f, fb = bt ? bt->fontSize : 0.24f;
    // Broken to lines no wider than the card is anyway, and never wider than kMaxBody beyond that.
    body = card_layout::wrap(body, fb, std::fmax(kMaxBody, minW * (1 - 2 * kInsetX) - 2 * kPadX));
    const int lines = body.empty() ? 0 : card_layout::lineCount(body);
    const float textW = std::fmax(card_layout::lineWidth(title, ft), card_layout::textWidth(body, fb));
    const float textH = ft + (lines ? kGap + float(lines) * fb : 0.0f);
    const float w = std::fmax(minW, (textW + 2 * kPadX) / (1 - 2 * kInsetX));
    const float h = std::fmax(minH, (textH + 2 * kPadY) / (1 - kInsetTop - kInsetBottom));
    // The texts stand in the middle of the parchment, the title above the body.
    const float innerMid = h / 2 - kInsetTop * h - (h * (1 - kInsetTop - kInsetBottom)) / 2;
    const float top = innerMid + textH / 2;
    for (gw::GameObject* ch : card.transform.children()) {
        gw::Vec3 p = ch->transform.localPosition();
        if (ch->name() == names::kCardBack) {
            const gw::Vec3 s = ch->transform.localScale();
            ch->transform.setLocalScale({w / kBackW, h / kBackH, s.z});
            continue;
        }
        if (ch->name() == names::kCardTitle) {
            p.x = 0;
            p.y = top - ft / 2;
        } else if (ch->name() == names::kCardBody) {
            p.x = 0;
            p.y = top - ft - kGap - float(lines) * fb / 2;
        } else {
            continue;
        }
        ch->transform.setLocalPosition(p);
    }
    return {w, h};
}

// The world box of a collider on `go`, or false when it has none.
bool colliderBox(const gw::GameObject& go, card_layout::Box& out) {
    const gw::Vec3 p = go.transform.position(), s = go.transform.lossyScale();
    for (const gw::Collider2D* c : go.getComponents<gw::Collider2D>()) {
        float hx = 0, hy = 0;
        if (const auto* box = dynamic_cast<const gw::BoxCollider2D*>(c))
            hx = box->size.x * std::fabs(s.x) / 2, hy = box->size.y * std::fabs(s.y) / 2;
        else if (const auto* circle = dynamic_cast<const gw::CircleCollider2D*>(c))
            hx = hy = circle->radius * std::fmax(std::fabs(s.x), std::fabs(s.y));
        else
            continue;
        const gw::Vec2 centre{p.x + c->offset.x * s.x, p.y + c->offset.y * s.y};
        out = {centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
        return true;
    }
    return false;
}

// What a card must leave free: the button and, in a tower interface, every button beside it.
card_layout::Box keepFree(const gw::GameObject& button) {
    const gw::Vec3 b = button.transform.position();
    card_layout::Box all{b.x, b.y, b.x, b.y};
    auto add = [&all](const gw::GameObject& g) {
        card_layout::Box c;
        if (!g.activeInHierarchy() || !colliderBox(g, c)) return;
        all = {std::fmin(all.x0, c.x0), std::fmin(all.y0, c.y0), std::fmax(all.x1, c.x1), std::fmax(all.y1, c.y1)};
    };
    add(button);
    if (const gw::GameObject* ui = button.transform.parent(); ui && ui->name() == names::kInterface)
        for (const gw::GameObject* ch : ui->transform.children()) add(*ch);
    return all;
}

}  // namespace

std::string Info_Cards::enemyName(gw::Engine& engine, const std::string& type, int count) {
    const nlohmann::json* j = texts(engine);
    const std::string name = textAt(j, "enemies", type, "name");
    if (name.empty()) return type;
    if (count == 1) return name;
    const std::string plural = textAt(j, "enemies", type, "plural");
    return plural.empty() ? name + "s" : plural;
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
    // The backs as the templates draw them: a card is never smaller.
    auto backSize = [](const gw::ObjectRef& holder, float& w, float& h) {
        if (!holder) return;
        for (gw::GameObject* ch : holder->transform.children())
            if (ch->name() == names::kCardBack) {
                w = kBackW * std::fabs(ch->transform.localScale().x);
                h = kBackH * std::fabs(ch->transform.localScale().y);
            }
    };
    backSize(card, cardMinW_, cardMinH_);
    backSize(enemyCard, enemyMinW_, enemyMinH_);
    if (enemyCard) enemyCardHome_ = enemyCard->transform.position();
    hide();
    if (enemyCard) enemyCard->setActive(false);
}

void Info_Cards::Update() {
    // A card goes with its button (bought, or its interface closed), and a hovered one as soon as
    // the pointer is no longer over its button, exit or not.
    const bool up = (card && card->activeSelf()) || (range && range->activeSelf());
    // A panel up (the end panel, the pause menu, the settings) leaves no card drawn behind it.
    const bool panel = gw::shownModal(engine()) != nullptr;
    if (up && (panel || !shown_ || (!infoMode && !hoveredThisFrame_))) hide();
    if (panel && enemyCard && enemyCard->activeSelf()) hideEnemyCard();
    // The open tower interface and its range image go too (as Escape closes them).
    if (panel && find(names::kInterface)) master::other_Interfaces_off(engine());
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

void Info_Cards::show(const Card_Source& button) {
    const gw::Component* c = componentOf(button);
    if (!c) return;
    shown_ = gw::Ref<gw::Component>(const_cast<gw::Component*>(c));
    const Text t = button.describeCard();
    std::string body = t.about.empty() ? t.price : t.about + "\n" + t.price;
    if (!t.numbers.empty()) body += "\n" + t.numbers;
    if (t.range > 0.0f) body += "\nRange " + num(t.range);
    if (card) {
        const CardSize size = fitCard(*card, t.title, body, cardMinW_, cardMinH_);
        setTexts(card, t.title, body);
        card->transform.setPosition(placeCard(c->gameObject(), size.w, size.h));
        card->setActive(true);
    }
    if (range) {
        range->setActive(t.range > 0.0f);
        const float d = 2.0f * t.range / 2.0f;  // the sprite is 2 units across
        range->transform.setLocalScale({d, d, 1.0f});
        range->transform.setPosition({t.rangeAt.x, t.rangeAt.y, range->transform.position().z});
    }
}

gw::Vec3 Info_Cards::placeCard(const gw::GameObject& button, float w, float h) {
    // Beside the buttons it tells of, right or left, else above or below them, inside the picture.
    const card_layout::View view = card_layout::viewOf(engine());
    const card_layout::Box free = keepFree(button);
    const gw::Vec3 b = button.transform.position();
    const float z = card ? card->transform.position().z : 0.0f;
    const float y = b.y;
    const gw::Vec2 candidates[] = {{free.x1 + kClear + w / 2, y},
                                   {free.x0 - kClear - w / 2, y},
                                   {b.x, free.y1 + kClear + h / 2},
                                   {b.x, free.y0 - kClear - h / 2}};
    for (size_t i = 0; i < std::size(candidates); ++i) {
        // Beside: slid up or down into the picture; above or below: sideways.
        gw::Vec2 p = card_layout::keepInside(candidates[i], w, h, view, kClear);
        const bool side = i < 2;
        if ((side && p.x != candidates[i].x) || (!side && p.y != candidates[i].y)) continue;  // no room there
        if (!card_layout::boxAround(p, w, h).overlaps(free)) return {p.x, p.y, z};
    }
    const gw::Vec2 p = card_layout::keepInside(candidates[b.x > view.cx ? 1 : 0], w, h, view, kClear);
    return {p.x, p.y, z};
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
    title = "New enemy: " + title;
    const CardSize size = fitCard(*enemyCard, title, body, enemyMinW_, enemyMinH_);
    setTexts(enemyCard, title, body);
    enemyCard->transform.setPosition(placeEnemyCard(size.w, size.h));
    enemyCard->setActive(true);
    cancel("hideEnemyCard");
    schedule("hideEnemyCard", enemyCardSeconds);
}

std::vector<gw::Vec2> Info_Cards::roadEnds(gw::Engine& engine, float length) {
    const card_layout::View view = card_layout::viewOf(engine);
    const card_layout::Box picture{view.left(), view.bottom(), view.right(), view.top()};
    std::vector<std::string> roads;
    for (const gw::ObjectRef& o : engine.allObjects())
        if (const auto* w = o ? o->getComponent<waves>() : nullptr)
            for (const std::string& r : w->pathList)
                if (std::find(roads.begin(), roads.end(), r) == roads.end()) roads.push_back(r);
    std::vector<gw::Vec2> out;
    for (const std::string& road : roads) {
        std::vector<gw::Vec2> points;
        for (int i = 0;; ++i) {
            const gw::ObjectRef wp = engine.find(road + std::to_string(i));
            if (!wp) break;
            points.push_back({wp->transform.position().x, wp->transform.position().y});
        }
        if (const gw::ObjectRef end = engine.find(road + "End"))
            points.push_back({end->transform.position().x, end->transform.position().y});
        // From the start inwards, then from the end back: where they come in and where they arrive.
        for (int pass = 0; pass < 2; ++pass, std::reverse(points.begin(), points.end())) {
            float walked = -1.0f;  // below 0 until the road is in the picture
            constexpr float kStep = 0.1f;
            for (size_t i = 0; i + 1 < points.size() && walked < length; ++i) {
                const gw::Vec2 a = points[i], b = points[i + 1];
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                for (float d = 0; d < len && walked < length; d += kStep) {
                    const gw::Vec2 q{a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
                    if (walked < 0 && !picture.contains(q)) continue;
                    walked = walked < 0 ? 0 : walked + kStep;
                    out.push_back(q);
                }
            }
        }
    }
    return out;
}

gw::Vec3 Info_Cards::placeEnemyCard(float w, float h) {
    // Where the template puts it, unless a road comes in under it there: then along the top, or
    // at the bottom, wherever no road's entry lies under it.
    const card_layout::View view = card_layout::viewOf(engine());
    const std::vector<gw::Vec2> entries = roadEnds(engine(), kEntryLength);
    const gw::Vec2 home{enemyCardHome_.x, enemyCardHome_.y};
    // Along its row, nearest first, then along the same row at the bottom of the picture.
    for (const float y : {home.y, 2 * view.cy - home.y})
        for (int k = 0; k <= 40; ++k) {
            const gw::Vec2 spot{home.x + (k % 2 ? 1.0f : -1.0f) * float((k + 1) / 2) * 0.5f, y};
            const gw::Vec2 p = card_layout::keepInside(spot, w, h, view, kClear);
            if (p.x != spot.x && k > 0) continue;  // past the edge: the same as a spot already tried
            const card_layout::Box b = card_layout::boxAround(p, w + 2 * kEntryClear, h + 2 * kEntryClear);
            if (std::none_of(entries.begin(), entries.end(), [&](gw::Vec2 q) { return b.contains(q); }))
                return {p.x, p.y, enemyCardHome_.z};
        }
    return enemyCardHome_;
}

void Info_Cards::hideEnemyCard() {
    if (enemyCard) enemyCard->setActive(false);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Info_Cards, GW_FIELDS(infoMode, enemyCardSeconds, card, range, enemyCard, toggle),
             GW_METHODS(ToggleInfo, hideEnemyCard, releaseTap))
