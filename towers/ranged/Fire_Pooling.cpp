/*
 * Builds a fixed set of inactive flames at the start and lends them out by activating them.
 * placeFlame keeps no record of loans: a flame's own active state tells whether it is free.
 */
#include "towers/ranged/Fire_Pooling.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void Fire_Pooling::Start() {
    const gw::Vec3 at = transform().position();
    fire = instantiate(names::tpl::kFire, at);
    fireList.clear();
    for (int i = 0; i < amount; ++i) {
        gw::ObjectRef flame = instantiate(names::tpl::kFire, at);
        if (!flame) break;  // the engine has logged why; the pool stays smaller
        flame->setActive(false);
        fireList.push_back(flame);
    }
}

bool Fire_Pooling::placeFlame(const Fire_Pooling* pool, gw::Vec3 at, float scale) {
    if (!pool) return false;
    for (const gw::ObjectRef& f : pool->fireList) {
        gw::GameObject* flame = f.get();
        // Entries whose flame no longer exists are skipped like burning ones.
        if (!flame || flame->activeInHierarchy()) continue;
        flame->transform.setLocalScale({scale, scale, scale});
        flame->transform.setPosition(at);
        // Activated last, so the flame does not show at its former place or size.
        flame->setActive(true);
        return true;
    }
    return false;
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Fire_Pooling, GW_FIELDS(amount, fireList), GW_NO_METHODS)
