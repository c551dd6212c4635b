#include "core/waves.h"

#include "platform/reflect.h"

GW_COMPONENT(Quorlin::waves, GW_FIELDS(index, enemyList, speedList, lifeList, pathList, delay), GW_NO_METHODS)
