/*
 * Takes entries out of an enemy list in place, keeping the others in order.
 */
#include "towers/ranged/range_list.h"

#include "platform/component.h"

namespace Quorlin::range_list {

void remove(std::vector<gw::ObjectRef>& enemies, const std::string& name) {
    for (size_t i = 0; i < enemies.size(); ++i) {
        // Removed enemies have no name left to compare; they stay until removeNull.
        const gw::GameObject* e = enemies[i].get();
        if (e && e->name() == name) enemies.erase(enemies.begin() + std::ptrdiff_t(i));
    }
}

void removeNull(std::vector<gw::ObjectRef>& enemies) {
    for (size_t i = 0; i < enemies.size(); ++i)
        if (!enemies[i]) enemies.erase(enemies.begin() + std::ptrdiff_t(i));
}

}  // namespace Quorlin::range_list
