/*
 * Matches enemies with knights one to one by writing to both sides. pairEnemies walks the list and
 * asks freeKnightFor for a knight; that tries the names in order through engage, which claims the
 * first free one.
 */
#include "towers/knights/knight_pairing.h"

#include "core/master.h"
#include "enemies/PathFollower.h"
#include "towers/knights/Knights_Controller.h"

namespace Quorlin::knight_pairing {

bool engage(gw::ObjectRef holder, const std::string& name, gw::ObjectRef target) {
    const gw::ObjectRef k = master::getChildFrom(name, holder);
    auto* knight = k ? k->getComponent<Knights_Controller>() : nullptr;
    // The fighting flag is the claim: once it is set, later enemies in the same pass cannot take
    // this knight.
    if (!knight || knight->fighting) return false;
    knight->target = target;
    knight->fighting = true;
    knight->move = true;
    return true;
}

gw::ObjectRef freeKnightFor(gw::ObjectRef holder, std::span<const char* const> names, gw::ObjectRef target) {
    for (const char* n : names) {
        const gw::ObjectRef k = master::getChildFrom(n, holder);
        if (k && engage(holder, n, target)) return k;
    }
    return {};
}

void pairEnemies(const std::vector<gw::ObjectRef>& enemies, gw::ObjectRef holder,
                 std::span<const char* const> names) {
    for (size_t i = 0; i < enemies.size(); ++i) {
        const gw::ObjectRef enemy = enemies[i];
        if (!enemy) continue;
        auto* f = enemy->getComponent<PathFollower>();
        if (!f || f->fighting) continue;
        const gw::ObjectRef knight = freeKnightFor(holder, names, enemy);
        // With two free knights and three enemies, the third gets an empty target and fighting
        // stays false, so the next call tries it again.
        f->target = knight;
        f->fighting = static_cast<bool>(knight);
    }
}

}  // namespace Quorlin::knight_pairing
