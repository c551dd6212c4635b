/*
 * Sets up a post's two knights, then matches them with the enemies in range until both are gone.
 * The range zone fills the enemy list through enemyAdd and enemyRemove, and each Update drops dead
 * entries before handing the list to knight_pairing. The pairing state lives in the knights and
 * enemies themselves, so the post stores nothing about who fights whom.
 */
#include "towers/knights/MiniKT_Controller.h"

#include "core/master.h"
#include "core/names.h"
#include "enemies/PathFollower.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "towers/knights/Knights_Controller.h"
#include "towers/knights/knight_pairing.h"

namespace Quorlin {

namespace {
// The order matters: Knight1 is tried first, so Knight2 gets an enemy only when Knight1 is missing
// or busy.
constexpr const char* kKnights[] = {names::kKnight1, names::kKnight2};
}  // namespace

void MiniKT_Controller::Start() {
    master::setLayer("tower", object());
    setKnights();
}

void MiniKT_Controller::setKnights() {
    for (const char* n : kKnights) {
        gw::ObjectRef k = master::getChildFrom(n, object());
        auto* knight = k ? k->getComponent<Knights_Controller>() : nullptr;
        // A missing knight is logged and skipped, so the other one still gets its life and damage.
        if (!knight) {
            gw::Log::error("knight post \"" + gameObject().name() + "\" has no knight \"" + n + "\"");
            continue;
        }
        knight->life = life;
        knight->damage = damage;
    }
}

void MiniKT_Controller::Update() {
    // One remaining knight keeps the post going. Knights are found by child name, so a renamed one
    // would count as gone.
    if (!master::getChildFrom(names::kKnight1, object()) && !master::getChildFrom(names::kKnight2, object())) {
        destroy(object());
        return;
    }
    remove_null();
    if (!enemies.empty()) getEnemy();
}

void MiniKT_Controller::getEnemy() { knight_pairing::pairEnemies(enemies, object(), kKnights); }

gw::ObjectRef MiniKT_Controller::getKnight(gw::ObjectRef target) {
    return knight_pairing::freeKnightFor(object(), kKnights, target);
}

bool MiniKT_Controller::knightCanFight(const std::string& name, gw::ObjectRef target) {
    return knight_pairing::engage(object(), name, target);
}

void MiniKT_Controller::enemyAdd(gw::ObjectRef other) { range_list::add(enemies, other); }
void MiniKT_Controller::enemyRemove(const std::string& other) { range_list::remove(enemies, other); }
void MiniKT_Controller::remove_null() { range_list::removeNull(enemies); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MiniKT_Controller, GW_FIELDS(enemies), GW_METHODS(remove_null, Turn_Off))
