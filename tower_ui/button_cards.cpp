// What the cards say of the tower interfaces' buttons: a build button tells what the tower of its
// kind does (read from the tower's template), an upgrade what it changes in the tower's numbers.
#include <cmath>
#include <string>

#include "core/names.h"
#include "enemies/PathFollower.h"
#include "hud/Info_Cards.h"
#include "level/Master_Instance.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/physics.h"
#include "tower_ui/At_Buttons.h"
#include "tower_ui/Kt_Buttons.h"
#include "tower_ui/Mt_Buttons.h"
#include "tower_ui/Onclick_CP.h"
#include "tower_ui/Purchase_Button.h"
#include "towers/knights/KT_Controller.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/Trap_Controller.h"

namespace Quorlin {

namespace {

std::string perSecond(float period) { return period > 0.0f ? Info_Cards::number(1.0f / period) : "-"; }

/// The range of a tower: the radius of its child "zone"'s circle, scaled as the zone is.
float zoneRadius(const gw::GameObject& tower) {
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
    if (!root) return;
    read(*root);
    e.discard(root);
}

}  // namespace

Card_Text Purchase_Button::describeCard() const {
    gw::Engine& e = engine();
    const std::string& name = gameObject().name();
    Card_Text out;
    out.title = Info_Cards::cardText(e, "buttons", name);
    if (out.title.empty()) out.title = name;
    const int cost = price();
    out.price = cost == 0 ? "free" : "Price " + std::to_string(cost);
    const gw::ObjectRef tower = owner();

    if (dynamic_cast<const Onclick_CP*>(this)) {
        // A build button: what the tower of its kind does, from the tower's template.
        const std::string path = name + "/" + name + "0";
        withTemplate(e, path, [&](gw::GameObject& t) {
            out.range = zoneRadius(t);
            if (const auto* at = t.getComponent<AT_Controller>())
                out.numbers = "Damage " + std::to_string(at->Damage_) + ", " + perSecond(at->s_timer) + " shots/s";
            if (const auto* mt = t.getComponent<MT_Controller>())
                out.numbers = "Damage " + std::to_string(mt->Damage_) + ", " + perSecond(mt->s_timer) + " bolts/s";
            if (const auto* kt = t.getComponent<KT_Controller>())
                out.numbers = "Knights: life " + std::to_string(kt->life) + ", damage " + std::to_string(kt->damage);
        });
        if (tower) {
            const gw::Vec3 p = tower->transform.position();
            out.rangeAt = {p.x, p.y + Onclick_CP::kTowerAbove, p.z};  // where the tower will stand
        }
    } else if (tower) {
        // An upgrade: the tower's numbers now and after.
        out.range = zoneRadius(*tower);
        out.rangeAt = tower->transform.position();
        const auto* at = tower->getComponent<AT_Controller>();
        const auto* mt = tower->getComponent<MT_Controller>();
        const auto* kt = tower->getComponent<KT_Controller>();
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
        if (name == "sell") {
            const int back = masterPoint ? masterPoint->sellRefund(tower) : 0;
            out.price = "Returns " + std::to_string(back);
            out.range = 0.0f;
        }
    }
    return out;
}

}  // namespace Quorlin
