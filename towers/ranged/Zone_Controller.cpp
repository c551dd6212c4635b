/*
 * Passes enemies that enter or leave a trigger on to the tower that owns it. Start looks up the
 * parent's component that fits the parent's name; both trigger handlers filter by tag and ask
 * listenerFor who should hear. Entering hands over a reference, leaving only a name, so the tower
 * has to match departures by name.
 */
#include "towers/ranged/Zone_Controller.h"

#include "core/names.h"
#include "enemies/Enemies_Controller.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/range_list.h"

namespace Quorlin {

namespace {
bool isArcherName(const std::string& n) { return n == "AT0" || n == "AT1" || n == "AT2"; }
bool isKnightTowerName(const std::string& n) { return n == "KT0" || n == "KT1" || n == "KT2"; }
}  // namespace

void Zone_Controller::Start() {
    gw::GameObject* parent = transform().parent();
    parent_ = parent ? parent->ref() : gw::ObjectRef();
    if (!parent) return;
    const std::string& n = parent->name();
    if (isArcherName(n)) ATProperties = gw::Ref<AT_Controller>(parent->getComponent<AT_Controller>());
    if (isKnightTowerName(n)) KTProperties = gw::Ref<gw::Component>(parent->getComponent("KT_Controller"));
    if (n == "MT0") MTProperties = gw::Ref<MT_Controller>(parent->getComponent<MT_Controller>());
    if (n == names::kMiniKT0) MiniKTProperties = gw::Ref<gw::Component>(parent->getComponent("MiniKT_Controller"));
}

Range_Listener* Zone_Controller::listenerFor(const gw::GameObject& enemy) const {
    if (!parent_) return nullptr;
    // The name is read at each event, but the references date from Start: a rename from AT0 to AT1
    // keeps its listener, while one from AT0 to MT0 finds that reference unset and reports
    // nothing.
    const std::string& n = parent_->name();
    // Knights do not fight the kind "enemy3", on the way in or out.
    auto fightable = [&enemy] {
        const auto* e = enemy.getComponent<Enemies_Controller>();
        return !e || e->type != "enemy3";
    };
    if (isArcherName(n)) return ATProperties.get();
    // The component was found by its registered name and is held as a plain Component. The cast
    // gives null if it is not a Range_Listener, which the callers test for.
    if (isKnightTowerName(n) && fightable()) return dynamic_cast<Range_Listener*>(KTProperties.get());
    if (n == "MT0") return MTProperties.get();
    if (n == names::kMiniKT0 && fightable()) return dynamic_cast<Range_Listener*>(MiniKTProperties.get());
    return nullptr;
}

void Zone_Controller::OnTriggerEnter2D(gw::Collider2D& other) {
    gw::GameObject& enemy = other.gameObject();
    if (!enemy.compareTag(names::kEnemyTag)) return;
    if (Range_Listener* tower = listenerFor(enemy)) tower->enemyAdd(enemy.ref());
}

void Zone_Controller::OnTriggerExit2D(gw::Collider2D& other) {
    gw::GameObject& enemy = other.gameObject();
    if (!enemy.compareTag(names::kEnemyTag)) return;
    if (Range_Listener* tower = listenerFor(enemy)) tower->enemyRemove(enemy.name());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Zone_Controller, GW_NO_FIELDS, GW_NO_METHODS)
