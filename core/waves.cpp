/*
 * Finds the row anchor at start and registers the wave's fields and methods for reflection.
 */
#include "core/waves.h"

#include "core/names.h"
#include "platform/reflect.h"

namespace Quorlin {

void waves::Start() { enemyY = find(names::kEnemyY); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::waves, GW_FIELDS(index, enemyList, speedList, lifeList, pathList, delay),
             GW_METHODS(Resetlist, show))
